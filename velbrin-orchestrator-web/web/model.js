// Shared tables and pure functions of the web client. Nothing here touches the page.

export const errors = {
  session_host_unavailable: "桌面 Velbrin 未运行，任务已保存但尚未创建会话。请先打开 Velbrin。",
  session_host_timeout: "桌面 Velbrin 会话宿主响应超时，任务未重复启动。",
  velbrin_session_capacity: "Velbrin 当前执行会话已达上限，任务已保存。",
  velbrin_session_create_failed: "Velbrin 未能创建任务会话，任务已保存。",
  execution_ticket_expired: "执行准备预览已过期，请重新打开任务准备。",
  execution_agent_unavailable: "所选 Agent 的执行准备尚未接入。",
  execution_context_changed: "项目资料已经更新，请重新查看执行准备。",
  execution_already_pending: "这项任务已有执行记录，请先查看当前记录。",
  execution_dependencies_pending: "这项任务依赖的工作尚未验收。",
  execution_local_only: "目前执行准备仅支持本机工程。",
  execution_project_unavailable: "工程目录不可用或已变化，请核对工程位置。",
  execution_not_stopped: "请先确认原生会话和相关后台活动都已结束。",
  task_description_required: "写一句要做的事，就能保存任务。",
  context_invalid_request: "请检查所选来源和搜索条件。",
  context_unavailable: "项目资料记录不可用；存在登记时不会自动重建空记录。",
  context_not_found: "没有找到这个来源或导入版本。",
  context_not_linked: "这个工程已解除关联，无法访问它的资料。",
  context_local_only: "本轮资料导入仅支持 Local 工程。",
  context_stale_revision: "项目资料已有新版本，请重新预览。",
  context_source_unavailable: "来源目录不存在、不可读取或包含重定向，请检查范围。",
  context_source_changed: "来源在预览后发生变化，请重新预览再导入。",
  context_too_large: "所选资料或历史超过大小限制，请缩小范围；没有截断保存。",
  context_ticket_expired: "预览已过期。若之前已保存，可用原请求核对；新导入需要重新预览。",
  unauthorized: "访问凭据已失效，请用启动窗口里的完整地址重新打开。",
  origin_rejected: "请使用启动窗口提供的本机地址打开。",
  stale_revision: "数据已在另一处更新。请刷新后重新检查你的修改。",
  stale_configuration: "工程关联已更新。请刷新后重新提交。",
  stale_ledger: "目标或任务已在另一处更新。请刷新后重新检查修改。",
  invalid_request: "内容或引用无效，请检查表单。",
  invalid_input: "请检查名称和绝对目录路径。",
  unavailable: "读取或保存失败。若刚提交过保存，请核对结果或重试原请求。",
  response_unavailable: "暂时无法确认保存结果。请核对结果或重试原请求。",
  busy: "Orchestrator 正由另一个操作使用。可以稍后重试原请求。",
  scope_changed: "原 Orchestrator 目录或身份已变化，请重新打开正确的 Orchestrator。",
  workspace_in_use: "这个目录已属于一个 Orchestrator，请从已有 Orchestrator 中打开。",
  directory_overlaps_storage: "这个目录与应用内部索引目录重叠，请选一个独立的 Orchestrator 目录。",
  directory_not_folder: "Orchestrator 目录是一个文件，不是文件夹。请选择一个文件夹。",
  creation_ticket_expired: "创建请求已不在本次服务中。先查看原目录和 Orchestrator 列表，不能自动重建。",
  catalog_unavailable: "工程目录表不可读。可先创建空 Orchestrator，在 Velbrin Projects 登记工程后刷新。",
  catalog_not_v2: "工程目录表版本不支持，请先在 Velbrin Projects 保存工程。",
  catalog_changed: "工程目录表已变化，请重新载入后选择。",
  missing_project: "所选工程已不在目录表中。",
  request_conflict: "这个创建请求与已保存的登记冲突，请核对原 Orchestrator。",
  conflict: "修改与已保存的任务或消息冲突，请刷新并核对。",
  not_found: "没有找到对应记录，请刷新。",
  too_large: "内容超过当前大小限制，没有截断保存。",
  too_many_creations: "本次网页服务的创建请求数量已达上限。",
  unsupported_revision: "记录版本超出浏览器可精确表示的范围，已停止操作。",
  network_error: "连接中断或等待超时。提交过的保存可能已成功，请核对或重试原请求。",
  host_stopped:
    "Velbrin 桌面已退出，这个地址不会再连上。请重新启动 Velbrin 并打开 Orchestrator 工作台侧栏，工作台会用新的地址打开。",
};

// The server refused these before saving anything, so the frozen request may be dropped.
export const definitiveRejections = new Set([
  "stale_revision",
  "stale_configuration",
  "stale_ledger",
  "invalid_request",
  "invalid_input",
  "missing_project",
  "catalog_changed",
  "directory_overlaps_storage",
  "directory_not_folder",
  "workspace_in_use",
  "scope_changed",
  "conflict",
  "request_conflict",
  "too_large",
  "context_invalid_request",
  "context_not_linked",
  "context_stale_revision",
  "context_source_changed",
  "context_source_unavailable",
  "context_too_large",
  "context_local_only",
  "execution_ticket_expired",
  "execution_agent_unavailable",
  "execution_context_changed",
  "execution_already_pending",
  "execution_dependencies_pending",
  "execution_local_only",
  "execution_project_unavailable",
  "execution_not_stopped",
]);

// The text shown for a failure code.
export function explainCode(code) {
  return Object.hasOwn(errors, code) ? errors[code] : "操作未完成（" + code + "）。";
}

// A failure carries its code as its message.
export function fail(code) {
  throw new Error(code);
}

export const phases = {
  ready: "待执行",
  dispatching: "待投递",
  executing: "执行中",
  awaiting_acceptance: "待验收",
  accepted: "已验收",
};

export const agents = { ClaudeCode: "Claude Code", Codex: "Codex", OpenCode: "OpenCode" };

export function phaseLabel(phase) {
  return Object.hasOwn(phases, phase) ? phases[phase] : String(phase ?? "");
}

// The text of a run launch the server reports as failed, or null when none failed.
export function launchFailure(result) {
  const code = result?.launch_error;
  if (code === undefined || code === null) return null;
  return Object.hasOwn(errors, code) ? errors[code] : String(code);
}

// A task's state as the task table shows it: its phase, unless the launch of its latest run
// failed (`failures` maps run identifiers to their failure texts) and nothing has run since.
export function taskStatus(task, failures) {
  const run = task.latest_run;
  const waiting = task.phase === "dispatching" || task.phase === "ready";
  if (waiting && typeof run === "string" && Object.hasOwn(failures, run))
    return { label: "未能启动", badge: "failed", note: failures[run] };
  return { label: phaseLabel(task.phase), badge: String(task.phase ?? ""), note: "" };
}

export function agentLabel(agent) {
  return Object.hasOwn(agents, agent) ? agents[agent] : String(agent ?? "");
}

// Objective, acceptance and body travel either as text or as an object holding `text`.
export function text(value) {
  if (typeof value === "string") return value;
  if (value && typeof value === "object" && typeof value.text === "string") return value.text;
  return "";
}

// Only revisions the browser represents exactly are sent or compared.
export function revision(value) {
  if (!Number.isSafeInteger(value) || value < 0) fail("unsupported_revision");
  return value;
}

export function revisions(view) {
  return {
    expected_configuration_revision: revision(view.config_revision),
    expected_ledger_revision: revision(view.ledger_revision),
  };
}

// A read belongs to the state of `base` only when both revisions are the same.
export function compatible(base, next) {
  if (next.config_revision !== base.config_revision || next.ledger_revision !== base.ledger_revision)
    fail("stale_revision");
  return revisions(next);
}

export function newId() {
  return crypto.randomUUID();
}

export const taskDefaults = {
  scope: "仅限任务描述所需的工作；范围不明确时先澄清。",
  acceptance: "提供任务结果及必要的验证说明，等待人工验收。",
};

// "" or "auto" asks for automatic choice (null); anything else must be one of the three agents.
export function taskAgent(value) {
  if (value === undefined || value === null || value === "" || value === "auto") return null;
  if (!Object.hasOwn(agents, value)) fail("invalid_request");
  return value;
}

function specText(formValue, previous, fallback) {
  const value = formValue ?? previous ?? "";
  if (typeof value !== "string") fail("invalid_request");
  return value.trim() === "" ? fallback : value;
}

// The plan operation of the task form: a revision of `task`, or a new task when there is none.
export function taskOperation(values, task) {
  const objective = values.objective;
  if (typeof objective !== "string" || objective.trim() === "") fail("task_description_required");
  const spec = {
    objective,
    scope: specText(values.scope, task?.scope, taskDefaults.scope),
    acceptance: specText(values.acceptance, task?.acceptance, taskDefaults.acceptance),
  };
  if (task) {
    return {
      kind: "revise_task",
      task_id: task.id,
      expected_task_revision: revision(task.current_revision),
      spec,
    };
  }
  if (typeof values.project_id !== "string" || values.project_id === "") fail("missing_project");
  return {
    kind: "create_task",
    task_id: newId(),
    goal_id: values.goal_id ? values.goal_id : null,
    project_id: values.project_id,
    spec,
  };
}

export function goalOperation(values) {
  return {
    kind: "create_goal",
    goal_id: newId(),
    objective: values.objective,
    acceptance: values.acceptance,
  };
}

export function planCommand(managerId, base, operation) {
  return {
    action: "plan",
    manager_id: managerId,
    request: { planning_id: newId(), ...revisions(base), operations: [operation], messages: [], answers: [] },
  };
}

export function runRef(run) {
  return { run_id: run.id, task_revision: revision(run.task_revision), launch_id: run.session?.launch_id };
}

export function messageRef(message) {
  return { id: message.id, sequence: revision(message.sequence), attribution: message.attribution };
}

export function followUpCommand(managerId, read, task, body) {
  return {
    action: "request",
    manager_id: managerId,
    request: {
      request_id: newId(),
      ...revisions(read),
      message: {
        kind: "follow_up",
        task_id: task.id,
        task_revision: revision(task.current_revision),
        run: null,
        previous: null,
        body,
      },
    },
  };
}

export function resolveCommand(managerId, read, message, answerBody) {
  const reference = messageRef(message);
  const answers =
    answerBody === undefined ? [] : [{ question_id: message.id, reply_id: newId(), body: answerBody }];
  return {
    action: "resolve",
    manager_id: managerId,
    request: { ...revisions(read), processing_id: newId(), messages: [reference], answers },
  };
}

const confirmStoppedEvidence = "用户在 Orchestrator 中核实原生会话及相关后台活动已结束。";

export function confirmStoppedCommand(managerId, read, run) {
  return {
    action: "execution_confirm_stopped",
    manager_id: managerId,
    request: { request_id: newId(), ...revisions(read), run: runRef(run), evidence: confirmStoppedEvidence },
  };
}

export function retireCommand(managerId, read, run) {
  return {
    action: "execution_retire",
    manager_id: managerId,
    request: { request_id: newId(), ...revisions(read), run: runRef(run) },
  };
}

export function previewCommand(managerId, catalogTicket, overview, task, agent) {
  return {
    action: "execution_preview",
    manager_id: managerId,
    catalog_ticket: catalogTicket,
    request: {
      ...revisions(overview),
      task_id: task.id,
      task_revision: revision(task.current_revision),
      agent,
      transport: "native_command",
    },
  };
}

const messageKinds = {
  Question: "问题",
  Answer: "回答",
  FollowUp: "后续消息",
  CancelRequest: "取消请求",
  Started: "开工回执",
  Result: "结果回执",
  Report: "报告",
};

// The kind's name: the string itself or an object's first key.
export function messageKindName(kind) {
  if (kind && typeof kind === "object") return Object.keys(kind)[0] ?? "";
  return String(kind ?? "");
}

export function messageKind(kind) {
  if (kind && typeof kind === "object" && Object.hasOwn(kind, "RunReceiptNotification"))
    return kind.RunReceiptNotification?.kind === "Started" ? "开工回执" : "结果回执";
  const name = messageKindName(kind);
  return Object.hasOwn(messageKinds, name) ? messageKinds[name] : name;
}

const inputPhaseLabels = {
  writing: "写入结果待核对",
  written: "已写入，尚未确认消费",
  consumed: "已确认消费，尚未提交",
  submitting: "提交结果待核对",
  submitted: "已提交，等待开工回执",
  uncertain: "投递结果待核对",
};

function has(value) {
  return value !== undefined && value !== null;
}

const unlaunchedRunLabel = "已准备，尚未投递";
const notStartedLabel = "尚未启动";

export function runDeliveryLabel(run) {
  const stored = run.stored ?? {};
  const command = run.command;
  if (has(run.retired_by)) return "准备已取消";
  if (command && has(command.failure)) {
    return String(command.failure).includes("sandbox") ? "Agent 权限环境拒绝了操作" : "执行遇到问题，需核对";
  }
  if (stored.report_recorded) return "已收到结果回执";
  if (stored.started) return "已收到开工回执";
  if (command) {
    if (command.exited === true) return "Velbrin 会话已退出，结果待核对";
    if (command.phase === "uncertain") return "请求写入结果待核对";
    if (command.phase === "written") return "请求已写入，等待 Agent 响应";
    if (has(command.pid)) return "Velbrin 会话已启动，正在发送任务";
    if (stored.native_launch_attempted) return "启动未完成，需核对";
    return notStartedLabel;
  }
  if (has(stored.input_phase)) {
    const phase = String(stored.input_phase).toLowerCase();
    return Object.hasOwn(inputPhaseLabels, phase) ? inputPhaseLabels[phase] : "投递状态待核对";
  }
  if (stored.delivery === "Sending") return "写入结果待核对";
  if (stored.delivery === "Sent") return "有写入记录，消费与提交状态待核对";
  if (stored.native_launch_attempted) return "已尝试启动，尚未投递";
  return unlaunchedRunLabel;
}

// The run's state as its dialog shows it: a run the ledger keeps prepared after its launch failed
// (`failures` maps run identifiers to their failure texts) says so instead of waiting.
export function runStatusLabel(run, runId, failures) {
  const label = runDeliveryLabel(run);
  const waiting = label === unlaunchedRunLabel || label === notStartedLabel;
  if (waiting && Object.hasOwn(failures, runId)) return "未能启动：" + failures[runId];
  return label;
}

const blockingFlags = [
  "native_launch_attempted",
  "cancellation_requested",
  "claude_prompt_observation_recorded",
  "claude_stop_observation_recorded",
  "local_directory_recorded",
  "started",
  "report_recorded",
  "stopped_evidence_recorded",
];

// An owned fresh run that nothing has touched yet may still be cancelled.
export function runCancellable(run) {
  const stored = run.stored ?? {};
  return (
    (run.origin === "OwnedFreshLocalClaude" || run.origin === "OwnedFreshLocalCommand") &&
    !has(run.retired_by) &&
    stored.delivery === "Pending" &&
    !has(stored.input_phase) &&
    !blockingFlags.some((flag) => stored[flag])
  );
}

export function collectionSummary(result) {
  const lanes = [
    ["receipts", "回执"],
    ["messages", "消息"],
    ["notifications", "通知"],
  ];
  const parts = ["原生观察：不可用"];
  for (const [key, name] of lanes) {
    const lane = result?.[key] ?? {};
    let part = name + "：" + (has(lane.committed) ? "新增 " + lane.committed : "已提交数量待核对");
    if (lane.available !== true) part += "，收取未完成";
    parts.push(part);
  }
  return parts.join("；");
}

export function escapeHtml(value) {
  if (value === undefined || value === null) return "";
  return String(value)
    .replaceAll("&", "&amp;")
    .replaceAll("<", "&lt;")
    .replaceAll(">", "&gt;")
    .replaceAll('"', "&quot;")
    .replaceAll("'", "&#39;");
}

const snapshotStyle =
  "body{max-width:960px;margin:48px auto;padding:0 24px;font:16px/1.7 system-ui,-apple-system,sans-serif;" +
  "color:#242938;background:#f6f7fb}" +
  ".card{background:#fff;border:1px solid #e1e4ed;border-radius:12px;padding:20px;margin:12px 0}" +
  "p{white-space:pre-wrap;overflow-wrap:anywhere}" +
  "small,.phase,footer{color:#60697e}";

// The self-contained read-only page of a snapshot record; projects are shown by the names
// `projectName` gives for their identifiers.
export function snapshotHtml(snapshot, exportedAt, projectName = (id) => id) {
  const e = escapeHtml;
  const goals = snapshot.goals ?? [];
  const tasks = snapshot.tasks ?? [];
  const projects = snapshot.projects ?? [];
  const goalObjective = new Map(goals.map((goal) => [goal.id, goal.objective]));
  const goalCards = goals.length
    ? goals
        .map(
          (goal) =>
            `<div class="card"><h3>${e(goal.objective)}</h3><p>整体验收：${e(goal.acceptance)}</p></div>`,
        )
        .join("")
    : "<p>尚无目标</p>";
  const taskCards = tasks.length
    ? tasks
        .map((task) => {
          const goal =
            has(task.goal_id) && goalObjective.has(task.goal_id)
              ? e(goalObjective.get(task.goal_id))
              : "独立任务";
          return (
            `<div class="card"><div class="phase">${e(phaseLabel(task.phase))}</div>` +
            `<h3>${e(task.objective)}</h3>` +
            `<p>工程：${e(projectName(task.project_id))} · 目标：${goal}</p>` +
            `<p>工作范围：${e(task.scope)}</p><p>验收条件：${e(task.acceptance)}</p></div>`
          );
        })
        .join("")
    : "<p>尚无任务</p>";
  return (
    '<!doctype html><html lang="zh-CN"><head><meta charset="utf-8">' +
    '<meta name="viewport" content="width=device-width,initial-scale=1">' +
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; " +
    "base-uri 'none'; form-action 'none'\">" +
    `<title>${e(snapshot.name)} · 进度快照</title><style>${snapshotStyle}</style></head><body>` +
    "<small>VELBRIN / ORCHESTRATOR</small>" +
    `<h1>${e(snapshot.name)}</h1>` +
    `<p><small>只读进度快照 · ${e(exportedAt)}</small></p>` +
    "<p>这是导出时已保存的状态，不会实时更新。执行状态未经本页面实时核实。</p>" +
    `<h2>工程 · ${projects.length}</h2>` +
    `<p>${projects.length ? projects.map((id) => e(projectName(id))).join(" · ") : "尚未关联工程"}</p>` +
    `<h2>目标 · ${goals.length}</h2>${goalCards}` +
    `<h2>任务 · ${tasks.length}</h2>${taskCards}` +
    `<footer>配置版本 ${e(snapshot.configuration_revision)} · 账本版本 ${e(snapshot.ledger_revision)} · Velbrin Orchestrator</footer>` +
    "</body></html>"
  );
}
