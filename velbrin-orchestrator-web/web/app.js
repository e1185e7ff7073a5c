// The Orchestrator workbench: shell (key, API calls, frozen requests, dialog), views and editing flows.
import {
  agentLabel,
  agents,
  collectionSummary,
  compatible,
  confirmStoppedCommand,
  definitiveRejections,
  explainCode,
  fail,
  followUpCommand,
  goalOperation,
  launchFailure,
  messageKind,
  messageKindName,
  phaseLabel,
  planCommand,
  previewCommand,
  resolveCommand,
  retireCommand,
  revision,
  revisions,
  runCancellable,
  runRef,
  runStatusLabel,
  snapshotHtml,
  taskAgent,
  taskDefaults,
  taskOperation,
  taskStatus,
  text,
} from "/model.js";
import { openProjectContext } from "/context.js";

const KEY_ENTRY = "velbrin-manager-key";
const PENDING_ENTRY = "velbrin-manager-pending";
const LAUNCH_FAILURES_ENTRY = "velbrin-manager-launch-failures";
const REQUEST_TIMEOUT_MS = 12000;
const NOTICE_MS = 6500;
const POLL_MS = 2500;
const VIEW_HEADING = "view-heading";
const MOST_PAGES = 128;

const root = document.getElementById("app");
const noticeLine = document.getElementById("notice");
const dialog = document.getElementById("editor");

// hostStopped: the host refused the connection, so this address will not answer again (the
// desktop's next start listens on another port) and a retry here cannot succeed.
const shell = {
  token: "",
  pending: null,
  busy: false,
  dialogOwner: null,
  dialogOpener: null,
  focusWanted: null,
  noticeTimer: 0,
  hostStopped: false,
};
const page = {
  data: { managers: [], projects: [], can_create: false, catalog_ticket: null, catalog_error: null },
  selected: "",
  view: "overview",
  overview: null,
  goals: [],
  tasks: [],
  messages: [],
  generation: 0,
  loadedAt: "",
  loadError: "",
  arranging: false,
  search: "",
  projectFilter: "",
};

// ---- Element builders ----

function el(tag, attributes = {}, ...children) {
  const node = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes ?? {})) {
    if (name === "class") node.className = value ?? "";
    else if (name.startsWith("on")) node.addEventListener(name.slice(2).toLowerCase(), value);
    else if (value !== undefined && value !== null && value !== false)
      node.setAttribute(name, value === true ? "" : String(value));
  }
  for (const child of children.flat(Infinity)) {
    if (child === undefined || child === null || child === false) continue;
    node.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return node;
}

function button(label, className, disabled, action) {
  return el(
    "button",
    { type: "button", class: className || undefined, disabled: Boolean(disabled), onclick: action },
    label,
  );
}

function field(label, name, options = {}) {
  const common = {
    name,
    placeholder: options.placeholder,
    autofocus: Boolean(options.autofocus),
    required: !options.optional,
    maxlength: 12000,
    rows: options.rows,
    "aria-label": options.ariaLabel,
  };
  const input = options.multiline ? el("textarea", common) : el("input", { type: "text", ...common });
  input.value = options.value ?? "";
  return el(
    "label",
    { class: "field" },
    el("span", {}, label),
    input,
    options.hint && el("small", {}, options.hint),
  );
}

function selectField(label, name, choices, value, options = {}) {
  const select = el(
    "select",
    { name, required: !options.optional },
    choices.map(([choice, choiceLabel]) => el("option", { value: choice }, choiceLabel)),
  );
  select.value = value ?? "";
  return el("label", { class: "field" }, el("span", {}, label), select);
}

// ---- Notices and errors ----

function explain(failure) {
  return explainCode(failure instanceof Error ? failure.message : String(failure));
}

function toast(message) {
  noticeLine.textContent = message;
  noticeLine.classList.add("visible");
  clearTimeout(shell.noticeTimer);
  shell.noticeTimer = setTimeout(() => noticeLine.classList.remove("visible"), NOTICE_MS);
}

// ---- Dialog ----

function fillDialog(title, description, body, actions) {
  dialog.replaceChildren(
    el(
      "div",
      { class: "dialog-head" },
      el("h2", { id: "dialog-title" }, title),
      button("×", "quiet", false, closeDialog),
    ),
    el("p", { class: "description" }, description),
    el("div", { class: "dialog-body" }, body),
    el("div", { class: "dialog-actions" }, actions),
  );
  if (dialog.open) return;
  shell.dialogOpener = controlKey(document.activeElement);
  dialog.showModal();
}

function modal(title, description, body, actions = []) {
  shell.dialogOwner = null;
  fillDialog(title, description, body, actions);
}

// An asynchronous view owns the dialog until anything else is shown in it.
function takeDialog() {
  const token = Symbol("dialog owner");
  shell.dialogOwner = token;
  return token;
}

function ownsDialog(token) {
  return shell.dialogOwner === token;
}

function ownedModal(token, title, description, body, actions = []) {
  if (ownsDialog(token)) fillDialog(title, description, body, actions);
}

function closeDialog() {
  if (shell.busy) return;
  shell.dialogOwner = null;
  dialog.close();
}

dialog.addEventListener("cancel", () => {
  shell.dialogOwner = null;
});

// The redraw after a save replaced the control that opened the dialog; its successor takes the
// focus back, else the view's heading. The event comes late: a dialog opened again meanwhile
// keeps its own opener.
dialog.addEventListener("close", () => {
  if (dialog.open) return;
  const opener = shell.dialogOpener;
  shell.dialogOpener = null;
  if (!focusControl(opener)) document.getElementById(VIEW_HEADING)?.focus();
});

function formModal(title, description, fields, submitLabel, handler) {
  const submit = el("button", { type: "submit", form: "manager-form", class: "primary" }, submitLabel);
  const form = el("form", { id: "manager-form" }, fields);
  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    if (shell.busy || shell.pending || submit.disabled) return;
    const managerId = page.selected;
    submit.disabled = true;
    try {
      await handler(new FormData(form), managerId);
    } catch (failure) {
      toast(explain(failure));
    } finally {
      submit.disabled = false;
    }
  });
  modal(title, description, form, [button("取消", "", false, closeDialog), submit]);
}

// The click action of a changing button in an open dialog: ignored while a change is unsettled (the
// dialog is not redrawn when that changes); a failure, thrown or rejected, becomes a notice.
function dialogChange(action) {
  return async () => {
    if (shell.busy || shell.pending) return;
    try {
      await action();
    } catch (failure) {
      toast(explain(failure));
    }
  };
}

function detailBlock(label, value) {
  return el("div", { class: "detail-block" }, el("small", {}, label), el("p", {}, value));
}

// ---- API and frozen requests ----

// Whether the host still serves this address: once the desktop has quit nothing listens here.
async function hostAnswers() {
  try {
    await fetch("/api", { method: "GET", cache: "no-store", signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS) });
    return true;
  } catch {
    return false;
  }
}

async function api(command) {
  let response;
  let body;
  try {
    response = await fetch("/api", {
      method: "POST",
      headers: { "Content-Type": "application/json", Authorization: "Bearer " + shell.token },
      body: JSON.stringify(command),
      cache: "no-store",
      signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS),
    });
    body = await response.text();
  } catch (failure) {
    shell.hostStopped = failure?.name !== "TimeoutError" && !(await hostAnswers());
    fail(shell.hostStopped ? "host_stopped" : "network_error");
  }
  shell.hostStopped = false;
  let answer;
  try {
    answer = JSON.parse(body);
  } catch {
    fail("response_unavailable");
  }
  if (!response.ok || answer?.ok !== true)
    fail(typeof answer?.error === "string" && answer.error ? answer.error : "response_unavailable");
  return answer.data;
}

function canWrite() {
  return !shell.busy && !page.arranging && !shell.pending && page.overview !== null && !page.loadError;
}

function forgetPending() {
  shell.pending = null;
  try {
    sessionStorage.removeItem(PENDING_ENTRY);
  } catch {
    // The entry goes with the tab anyway.
  }
}

function confirmedNotice(frozen, result) {
  const failure = launchFailure(result);
  if (failure !== null) return "任务未能启动：" + failure;
  if (frozen.command.action === "execution_run" && result?.historical === true)
    return "已找回原执行记录，没有重复启动";
  if (frozen.command.action === "execution_collect") return collectionSummary(result);
  return frozen.success;
}

// Failed launches by run: the ledger keeps such a run prepared, so only the answer tells. Kept in
// the tab's storage so that a reload still shows them.
let knownLaunchFailures = null;

function launchFailures() {
  if (knownLaunchFailures === null) {
    try {
      const stored = JSON.parse(sessionStorage.getItem(LAUNCH_FAILURES_ENTRY) ?? "{}");
      knownLaunchFailures = stored && typeof stored === "object" ? stored : {};
    } catch {
      knownLaunchFailures = {};
    }
  }
  return knownLaunchFailures;
}

function rememberLaunchFailure(frozen, result) {
  const failure = launchFailure(result);
  const run = result?.run?.run_id;
  if (frozen.command.action !== "execution_run" || failure === null || typeof run !== "string") return;
  launchFailures()[run] = failure;
  try {
    sessionStorage.setItem(LAUNCH_FAILURES_ENTRY, JSON.stringify(knownLaunchFailures));
  } catch {
    // Shown until the tab reloads.
  }
}

async function performPending() {
  const frozen = shell.pending;
  shell.busy = true;
  render();
  try {
    const result = await api(frozen.command);
    forgetPending();
    shell.dialogOwner = null;
    dialog.close();
    rememberLaunchFailure(frozen, result);
    toast(confirmedNotice(frozen, result));
    shell.busy = false;
    await refresh(result?.manager_id ?? frozen.command.manager_id ?? frozen.managerId ?? page.selected);
    return result;
  } catch (failure) {
    if (definitiveRejections.has(failure?.message)) forgetPending();
    throw failure;
  } finally {
    shell.busy = false;
    render();
  }
}

// Freezes a change before sending it, so any retry sends the very same identifiers.
async function save(command, success) {
  const frozen = { command, success, managerId: page.selected };
  try {
    sessionStorage.setItem(PENDING_ENTRY, JSON.stringify(frozen));
  } catch {
    shell.pending = null;
    fail("unavailable");
  }
  shell.pending = frozen;
  return performPending();
}

async function retryPending() {
  if (!shell.pending || shell.busy) return;
  try {
    await performPending();
  } catch (failure) {
    toast(explain(failure));
  }
}

// ---- Loading ----

function currentOrchestrator() {
  return page.data.managers.find((manager) => manager.id === page.selected);
}

function projectName(id) {
  return page.data.projects.find((project) => project.id === id)?.name ?? id;
}

function goalName(id) {
  const goal = page.goals.find((candidate) => candidate.id === id);
  return text(goal?.objective) || "独立任务";
}

function linkedProjects() {
  return Object.keys(page.overview?.data?.project_memberships ?? {});
}

function clearLoaded() {
  page.overview = null;
  page.goals = [];
  page.tasks = [];
  page.messages = [];
}

function savedQuery(query, managerId) {
  return api({ action: "read", manager_id: managerId, query });
}

async function pageAll(kind, base, managerId) {
  const records = [];
  let cursor = {};
  for (let count = 0; count < MOST_PAGES; count++) {
    const query = {
      view: kind,
      page: { limit: 32, expected_ledger_revision: revision(base.ledger_revision), ...cursor },
    };
    if (kind === "messages") query.filter = "all";
    const answer = await savedQuery(query, managerId);
    compatible(base, answer);
    records.push(...(answer.data ?? []));
    if (answer.next_cursor === undefined || answer.next_cursor === null) return records;
    cursor = answer.next_cursor;
  }
  fail("too_large");
}

async function refresh(managerId = page.selected) {
  const ticket = ++page.generation;
  const current = () => ticket === page.generation;
  shell.busy = true;
  page.loadError = "";
  if (managerId !== page.selected) {
    page.selected = managerId;
    clearLoaded();
    page.search = "";
    page.projectFilter = "";
  }
  render();
  try {
    const data = await api({ action: "bootstrap" });
    if (!current()) return;
    page.data = data;
    if (managerId && !data.managers.some((manager) => manager.id === managerId)) {
      clearLoaded();
      fail("not_found");
    }
    const chosen = managerId || data.managers[0]?.id || "";
    page.selected = chosen;
    if (!chosen) {
      clearLoaded();
      return;
    }
    const overview = await savedQuery({ view: "overview" }, chosen);
    revisions(overview);
    const [goals, tasks, messages] = await Promise.all(
      ["goals", "tasks", "messages"].map((kind) => pageAll(kind, overview, chosen)),
    );
    if (!current()) return;
    Object.assign(page, { overview, goals, tasks, messages });
    page.loadedAt = new Date().toLocaleTimeString("zh-CN", { hour: "2-digit", minute: "2-digit" });
  } catch (failure) {
    if (current()) page.loadError = explain(failure);
  } finally {
    if (current()) {
      shell.busy = false;
      render();
    }
  }
}

async function detail(query, show) {
  const managerId = page.selected;
  const generation = page.generation;
  const stale = () => managerId !== page.selected || generation !== page.generation;
  try {
    const answer = await savedQuery(query, managerId);
    if (stale()) return;
    compatible(page.overview, answer);
    show(answer);
  } catch (failure) {
    if (!stale()) toast(explain(failure));
  }
}

function poll() {
  if (shell.hostStopped || shell.busy || page.arranging || shell.pending || dialog.open) return;
  if (page.tasks.some((task) => task.phase === "dispatching" || task.phase === "executing")) refresh();
}

// ---- Views ----

function chooseView(name) {
  page.view = name;
  page.search = "";
  page.projectFilter = "";
  render();
  document.getElementById(VIEW_HEADING)?.focus();
}

function brandMark() {
  return el("span", { class: "brand-mark", "aria-hidden": "true" }, "v");
}

function sidebar() {
  const managers = page.data.managers;
  const switcher = el(
    "select",
    {
      "aria-label": "选择 Orchestrator",
      disabled: shell.busy || page.arranging,
      onchange: (event) => refresh(event.target.value),
    },
    managers.length
      ? managers.map((manager) => el("option", { value: manager.id }, manager.name))
      : el("option", { value: "" }, "尚无 Orchestrator"),
  );
  switcher.value = managers.length ? page.selected : "";
  const pages = [
    ["overview", "工作台", "▦", 0],
    ["goals", "目标", "◎", 0],
    ["tasks", "任务", "☷", 0],
    ["projects", "工程", "▱", 0],
    ["inbox", "消息", "▤", page.overview?.data?.pending_inbox ?? 0],
  ];
  return el(
    "aside",
    { class: "sidebar" },
    el(
      "div",
      { class: "brand" },
      brandMark(),
      el(
        "div",
        {},
        el("strong", {}, "velbrin"),
        el("small", { class: "brand-line" }, "ORCHESTRATOR WORKSPACE"),
      ),
    ),
    el(
      "div",
      { class: "manager-switch" },
      el("small", { class: "muted switch-caption" }, "当前 Orchestrator"),
      switcher,
    ),
    page.data.can_create === true &&
      button("＋ 新建 Orchestrator", "new-manager-side", shell.busy || shell.pending, createOrchestrator),
    el("small", { class: "side-label" }, "WORKSPACE"),
    el(
      "nav",
      { "aria-label": "Orchestrator 页面" },
      pages.map(([name, label, symbol, count]) =>
        button(
          [
            el("span", { class: "nav-symbol", "aria-hidden": "true" }, symbol),
            el("span", {}, label),
            count > 0 && el("span", { class: "count" }, String(count)),
          ],
          page.view === name ? "selected" : "",
          false,
          () => chooseView(name),
        ),
      ),
    ),
    el(
      "div",
      { class: "side-footer" },
      el("span", { class: "dot" }),
      "本机工作台",
      el("small", {}, "管理资料保存在 Orchestrator 目录"),
    ),
  );
}

function topbar() {
  const current = currentOrchestrator();
  let status = "";
  if (shell.busy) status = "正在读取…";
  else if (page.arranging) status = "正在自动安排…";
  else if (page.loadedAt) status = "已保存状态 · " + page.loadedAt;
  return el(
    "header",
    { class: "topbar" },
    el(
      "div",
      { class: "crumbs" },
      "Orchestrator",
      "  /  ",
      el("strong", {}, current ? current.name : "开始使用"),
    ),
    el(
      "div",
      { class: "topbar-actions" },
      el("span", { class: "loaded" }, status),
      button("刷新", "small", shell.busy, () => refresh()),
      button("分享快照", "small", !page.overview || shell.busy || Boolean(page.loadError), share),
    ),
  );
}

function pendingBanner() {
  return el(
    "div",
    { class: "pending" },
    el("strong", {}, "有一笔保存结果尚未确认"),
    el("p", {}, "请先核对已保存的数据。重试会使用原请求，不会生成新的任务或消息。"),
    !shell.hostStopped && button("重试原请求", "small", shell.busy, retryPending),
    !shell.hostStopped && button("刷新核对", "small", shell.busy, () => refresh()),
  );
}

function empty(title, description, label, action) {
  return el(
    "div",
    { class: "empty" },
    el("h3", {}, title),
    el("p", {}, description),
    label && button(label, "primary", !canWrite(), action),
  );
}

function panel(title, body, action) {
  return el(
    "section",
    { class: "panel" },
    el("div", { class: "panel-head" }, el("h2", {}, title), action),
    body,
  );
}

function goalTasks(goal) {
  return page.tasks.filter((task) => task.goal_id === goal.id);
}

function goalCard(goal) {
  const tasks = goalTasks(goal);
  const accepted = tasks.filter((task) => task.phase === "accepted").length;
  return button(
    [
      el(
        "div",
        { class: "card-top" },
        el("small", { class: "kicker" }, "GOAL / 目标"),
        el("span", { class: "badge" }, "已保存"),
      ),
      el("h3", {}, text(goal.objective)),
      el("p", {}, text(goal.acceptance)),
      el("progress", {
        value: accepted,
        max: Math.max(tasks.length, 1),
        "aria-label": "已验收 " + accepted + " / " + tasks.length + " 项任务",
      }),
      el(
        "div",
        { class: "card-bottom" },
        el("small", {}, accepted + " / " + tasks.length + " 项任务已验收"),
        el("small", {}, "查看详情 →"),
      ),
    ],
    "goal-card",
    false,
    () => goalDetail(goal.id),
  );
}

function tasksTable(items) {
  if (!items.length)
    return empty(
      "还没有匹配的任务",
      linkedProjects().length ? "写一句要做的事就能创建任务。" : "关联工程后，写一句要做的事就能创建任务。",
    );
  return el(
    "table",
    { class: "tasks" },
    el("thead", {}, el("tr", {}, el("th", {}, "任务"), el("th", {}, "工程 / 目标"), el("th", {}, "状态"))),
    el(
      "tbody",
      {},
      items.map((task) =>
        el(
          "tr",
          {},
          el(
            "td",
            {},
            button(text(task.objective), "title-button", false, () => taskDetail(task.id)),
            el("small", {}, "修订 " + task.current_revision),
          ),
          el("td", {}, el("div", {}, projectName(task.project_id)), el("small", {}, goalName(task.goal_id))),
          taskStatusCell(taskStatus(task, launchFailures())),
        ),
      ),
    ),
  );
}

function taskStatusCell(status) {
  return el(
    "td",
    {},
    el("span", { class: "badge " + status.badge }, status.label),
    status.note ? el("small", { class: "status-note" }, status.note) : null,
  );
}

function projectCards() {
  const memberships = page.overview?.data?.project_memberships ?? {};
  const ids = Object.keys(memberships);
  if (!ids.length)
    return empty(
      "关联第一个工程",
      "从 Velbrin Projects 中选择已有工程。工程的源文件和 Agent memory 留在原处。",
      "关联工程",
      addProjects,
    );
  return el(
    "div",
    { class: "project-cards" },
    ids.map((id) => {
      const count = page.tasks.filter((task) => task.project_id === id).length;
      const agent = memberships[id]?.agent;
      const agentText = Object.hasOwn(agents, agent) ? agents[agent] : "沿用工程 Agent 选择";
      return el(
        "div",
        { class: "project-card" },
        el("span", { class: "project-icon", "aria-hidden": "true" }, "▱"),
        el(
          "div",
          { class: "project-text" },
          el("strong", {}, projectName(id)),
          el("small", {}, count + " 项任务 · " + agentText),
        ),
        button("项目资料", "small", shell.busy, () => projectContext(id)),
        el("span", { class: "badge" }, "已关联"),
      );
    }),
  );
}

function metric(label, value, note) {
  return el(
    "div",
    { class: "metric" },
    el("small", {}, label),
    el("strong", {}, String(value)),
    el("small", {}, note),
  );
}

function overviewBody() {
  const accepted = page.tasks.filter((task) => task.phase === "accepted").length;
  const data = page.overview.data ?? {};
  return [
    el(
      "div",
      { class: "metrics" },
      metric("关联工程", data.linked_projects ?? 0, "沿用工程原目录"),
      metric("已保存目标", page.goals.length, "整体验收另行确认"),
      metric("已验收任务", accepted, page.tasks.length + " 项已保存任务"),
      metric("待处理消息", data.pending_inbox ?? 0, "来自已收取的问题与回执"),
    ),
    el(
      "div",
      { class: "overview-panels" },
      panel(
        "当前目标",
        page.goals.length
          ? el("div", { class: "goal-list" }, page.goals.slice(0, 3).map(goalCard))
          : empty(
              "先定义一个目标",
              "例如：让产品支持团队登录。之后再拆分到后端、前端等工程。",
              "新建目标",
              editGoal,
            ),
        button("查看全部 →", "quiet small", false, () => chooseView("goals")),
      ),
      panel(
        "关联工程",
        projectCards(),
        button("管理 →", "quiet small", false, () => chooseView("projects")),
      ),
    ),
    panel(
      "任务进展",
      tasksTable(page.tasks.slice(0, 6)),
      button("全部任务 →", "quiet small", false, () => chooseView("tasks")),
    ),
    el(
      "p",
      { class: "note" },
      "新任务会通过本机原生 Agent 执行。启动、处理、结果分别记录；实际权限不足会显示原因。",
    ),
  ];
}

function goalsBody() {
  if (!page.goals.length)
    return panel(
      "目标",
      empty("还没有目标", "Goal 描述整体结果，可以关联多个工程的 Task。", "新建目标", editGoal),
    );
  return panel("目标", el("div", { class: "goal-list" }, page.goals.map(goalCard)));
}

function matchingTasks() {
  const search = page.search.toLocaleLowerCase();
  return page.tasks.filter(
    (task) =>
      (!page.projectFilter || page.projectFilter === task.project_id) &&
      text(task.objective).toLocaleLowerCase().includes(search),
  );
}

function tasksBody() {
  const search = el("input", {
    type: "search",
    id: "task-search",
    placeholder: "搜索任务…",
    "aria-label": "搜索任务",
    oninput: (event) => {
      page.search = event.target.value;
      render();
    },
  });
  search.value = page.search;
  const filter = el(
    "select",
    {
      "aria-label": "筛选工程",
      onchange: (event) => {
        page.projectFilter = event.target.value;
        render();
      },
    },
    el("option", { value: "" }, "全部工程"),
    linkedProjects().map((id) => el("option", { value: id }, projectName(id))),
  );
  filter.value = page.projectFilter;
  return [el("div", { class: "filter-row" }, search, filter), panel("任务", tasksTable(matchingTasks()))];
}

function projectsBody() {
  const catalogError = page.data.catalog_error;
  return [
    panel("工程列表", projectCards()),
    catalogError && el("p", { class: "note" }, explainCode(catalogError)),
    el("p", { class: "note" }, "没有看到要添加的工程？先在 Velbrin 的 Projects 中登记，再回到这里刷新。"),
  ];
}

function messageBadge(message) {
  if (message.direction === "Inbox") return message.processing?.state === "pending" ? "待处理" : "已处理";
  return message.received === true ? "已接收" : "等待投递";
}

function inboxBody() {
  if (!page.messages.length)
    return panel(
      "消息",
      empty(
        "暂时没有消息",
        "原 Run 的问题、报告和通知收取后会出现在这里。刷新页面不会自动启动 Agent 或收取外部文件。",
      ),
    );
  return panel(
    "消息记录",
    el(
      "div",
      { class: "message-list" },
      [...page.messages].reverse().map((message) =>
        el(
          "div",
          { class: "message-row" },
          el(
            "div",
            { class: "message-head" },
            button(messageKind(message.kind), "title-button", false, () => messageDetail(message.id)),
            el("span", { class: "badge" }, messageBadge(message)),
          ),
          el("p", {}, text(message.body)),
          el("small", {}, "任务 " + (message.attribution?.task_id ?? "")),
        ),
      ),
    ),
  );
}

const pageHeads = {
  overview: ["工作台", "把多个工程的目标、任务与进展放在一起。", "task"],
  goals: ["目标", "定义要达成的结果，再拆成各工程的具体任务。", "goal"],
  tasks: ["任务", "写下要做的事，再按需要补充细节。", "task"],
  projects: ["工程", "一个 Orchestrator 管理多个工程，每个工程可使用多个 Agent。", "link"],
  inbox: ["消息", "查看问题与回执，记录回答和后续安排。", ""],
};

function pageActions(primary) {
  const writable = canWrite();
  if (primary === "link") return [button("＋ 关联工程", "primary", !writable, addProjects)];
  if (!primary) return [];
  const noProject = linkedProjects().length === 0;
  return [
    button("＋ 新建目标", primary === "goal" ? "primary" : "", !writable, editGoal),
    button("＋ 新建任务", primary === "task" ? "primary" : "", !writable || noProject, () => editTask()),
  ];
}

function welcome() {
  return el(
    "div",
    { class: "welcome" },
    brandMark(),
    el("h1", {}, "给多个工程，一个工作台"),
    el("p", {}, "创建一个 Orchestrator，关联你的工程。把目标拆成任务，在同一处查看问题和进度。"),
    button(
      "创建第一个 Orchestrator",
      "primary",
      shell.busy || shell.pending || page.data.can_create !== true,
      createOrchestrator,
    ),
    el("p", { class: "note" }, "只需选择一个 Orchestrator 目录，资料与状态都保存在里面。"),
  );
}

function content() {
  const parts = [];
  if (shell.pending) parts.push(pendingBanner());
  if (page.loadError)
    parts.push(
      el(
        "div",
        { class: "error-box", role: "alert" },
        el("span", {}, page.loadError),
        !shell.hostStopped && button("重新读取", "small", shell.busy, () => refresh()),
      ),
    );
  if (!page.selected) {
    parts.push(welcome());
  } else if (!page.overview) {
    parts.push(
      el("div", { class: "empty" }, shell.busy ? "正在读取 Orchestrator…" : "Orchestrator 数据暂不可用"),
    );
  } else {
    const [heading, description, primary] = pageHeads[page.view];
    parts.push(
      el(
        "div",
        { class: "page-head" },
        el(
          "div",
          {},
          el("h1", { id: VIEW_HEADING, tabindex: "-1" }, heading),
          el("p", { class: "muted" }, description),
        ),
        el("div", { class: "page-actions" }, pageActions(primary)),
      ),
    );
    const bodies = {
      overview: overviewBody,
      goals: goalsBody,
      tasks: tasksBody,
      projects: projectsBody,
      inbox: inboxBody,
    };
    parts.push(bodies[page.view]());
  }
  return el("div", { class: "content" }, parts);
}

// A control of the page, found again after a redraw: by its id, else by its tag, class and text
// and its place among the controls alike.
function controlKey(element) {
  if (!element || element === root || !root.contains(element)) return null;
  if (element.id) return { id: element.id };
  const key = { tag: element.tagName, className: element.className, text: element.textContent };
  return { ...key, index: lookAlikes(key).indexOf(element) };
}

function lookAlikes(key) {
  return [...root.querySelectorAll(key.tag)].filter(
    (element) => element.className === key.className && element.textContent === key.text,
  );
}

function findControl(key) {
  if (!key) return null;
  if (key.id) return document.getElementById(key.id);
  return lookAlikes(key)[key.index] ?? null;
}

// A control disabled for now (while a save runs) takes the focus at a later redraw.
function focusControl(key) {
  const control = findControl(key);
  control?.focus();
  shell.focusWanted = control && document.activeElement !== control ? key : null;
  return control;
}

// Drawing replaces every element; the focused control keeps its focus (a field its caret too).
function render() {
  const focused = document.activeElement;
  const key = dialog.open ? null : (controlKey(focused) ?? shell.focusWanted);
  root.replaceChildren(el("div", { class: "layout" }, sidebar(), el("main", {}, topbar(), content())));
  const again = focusControl(key);
  if (!again) return;
  if (typeof focused.selectionStart === "number" && typeof again.setSelectionRange === "function")
    again.setSelectionRange(focused.selectionStart, focused.selectionEnd);
}

// ---- Detail dialogs ----

function goalDetail(goalId) {
  detail({ view: "goal", goal_id: goalId }, (answer) => {
    const goal = answer.data ?? {};
    modal(
      "目标详情",
      "任务验收与目标整体验收分别记录。",
      [
        detailBlock("目标", text(goal.objective)),
        detailBlock("整体验收条件", text(goal.acceptance)),
        tasksTable(goalTasks(goal)),
      ],
      [button("关闭", "", false, closeDialog)],
    );
  });
}

function taskDetail(taskId) {
  detail({ view: "task", task_id: taskId }, (answer) => {
    const task = answer.data ?? {};
    const stillLinked = linkedProjects().includes(task.project_id);
    const hasRun = task.latest_run !== undefined && task.latest_run !== null;
    const canRevise = canWrite() && stillLinked;
    modal(
      "任务详情",
      projectName(task.project_id) + " · " + taskStatus(task, launchFailures()).label + " · 修订 " + task.current_revision,
      [
        detailBlock("任务目标", text(task.objective)),
        detailBlock("工作范围", text(task.scope)),
        detailBlock("验收条件", text(task.acceptance)),
        detailBlock("所属目标", goalName(task.goal_id)),
        el("small", { class: "mono" }, task.id),
        hasRun && button("查看执行记录", "small", false, () => runDetail(task.latest_run)),
      ],
      [
        button("记录后续消息", "", !canWrite(), () => followUp(task, answer)),
        button("修改任务", "", !canRevise, () => editTask(task, answer)),
        task.phase === "ready" &&
          hasRun &&
          button("重新安排 Agent", "primary", !canRevise, () => {
            if (!canWrite()) return;
            closeDialog();
            autoPrepareTask(task, null);
          }),
      ],
    );
  });
}

function runDetail(runId) {
  detail({ view: "run", run_id: runId }, (answer) => {
    const run = answer.data ?? {};
    const reference = runRef(run);
    const command = run.command;
    const stored = run.stored ?? {};
    const has = (value) => value !== undefined && value !== null;
    modal(
      "执行记录",
      "投递、开工和结果分别记录。结果回执不等于已经停止或通过验收。",
      [
        detailBlock("状态", runStatusLabel(run, runId, launchFailures())),
        command && has(command.failure) && detailBlock("执行问题", String(command.failure)),
        detailBlock("Agent", agentLabel(run.session?.agent)),
        command && has(command.pid) && detailBlock("Velbrin 会话进程", String(command.pid)),
        detailBlock("工程目录", run.location?.directory ?? ""),
        detailBlock("报告", has(run.report) ? text(run.report) || JSON.stringify(run.report) : "尚无报告"),
        el("details", {}, el("summary", {}, "查看保存的任务包"), el("pre", {}, text(run.input))),
      ],
      [
        button("关闭", "", false, closeDialog),
        command &&
          has(command.pid) &&
          button("运行日志", "primary", false, () => commandLog(runId, reference)),
        command &&
          has(command.exited) &&
          !stored.stopped_evidence_recorded &&
          button(
            "人工确认已停止",
            "primary",
            !canWrite(),
            dialogChange(() =>
              save(confirmStoppedCommand(page.selected, answer, run), "已解除本次执行占用，任务可以重新安排"),
            ),
          ),
        runCancellable(run) &&
          button(
            "取消准备",
            "",
            !canWrite(),
            dialogChange(() =>
              save(retireCommand(page.selected, answer, run), "未启动的执行准备已取消，任务可重新安排"),
            ),
          ),
        stored.native_launch_attempted &&
          button(
            "收取回执",
            "primary",
            !canWrite(),
            dialogChange(() =>
              save(
                { action: "execution_collect", manager_id: page.selected, run: reference },
                "已检查原执行回执",
              ),
            ),
          ),
      ],
    );
  });
}

async function commandLog(runId, reference) {
  const managerId = page.selected;
  const token = takeDialog();
  ownedModal(token, "运行日志", "正在读取原生 Agent 输出…", [], []);
  try {
    const answer = await api({ action: "execution_log", manager_id: managerId, run: reference });
    if (!ownsDialog(token) || managerId !== page.selected) return;
    const log = typeof answer?.text === "string" ? answer.text : "";
    ownedModal(
      token,
      "运行日志",
      answer?.truncated === true ? "显示最新的一部分输出。" : "这是原生进程的输出，任务验收仍需核对结果。",
      el("pre", { class: "log" }, log || "Agent 暂无输出…"),
      [
        button("返回执行记录", "", false, () => runDetail(runId)),
        button("刷新日志", "primary", false, () => commandLog(runId, reference)),
      ],
    );
  } catch (failure) {
    if (ownsDialog(token)) toast(explain(failure));
  }
}

function messageDetail(messageId) {
  detail({ view: "message", message_id: messageId }, (answer) => {
    const message = answer.data ?? {};
    const resolvable = message.direction === "Inbox" && message.processing?.state === "pending" && canWrite();
    const body = [
      detailBlock("内容", text(message.body)),
      el("small", {}, "消息 " + message.id + " · 序号 " + message.sequence),
    ];
    if (resolvable && messageKindName(message.kind) === "Question") {
      formModal(
        "回答问题",
        "处理问题并保存答复。保存成功不表示 Agent 已接收。",
        [body, field("你的答复", "body", { multiline: true, autofocus: true })],
        "保存答复",
        (form, managerId) =>
          save(resolveCommand(managerId, answer, message, form.get("body")), "答复已保存，等待投递"),
      );
      return;
    }
    const markHandled = dialogChange(() =>
      save(resolveCommand(page.selected, answer, message), "消息已标记处理"),
    );
    modal(
      messageKind(message.kind),
      resolvable ? "标记处理不会验收任务或释放占用。" : "接收、处理和投递状态分别记录。",
      body,
      [
        button("关闭", "", false, closeDialog),
        resolvable && button("标记已处理", "primary", false, markHandled),
      ],
    );
  });
}

// ---- Editing flows ----

function projectCheckboxes(projects, emptyText) {
  if (!projects.length) return el("small", { class: "muted" }, emptyText);
  return el(
    "fieldset",
    { class: "field" },
    el("legend", {}, "关联工程"),
    el(
      "div",
      { class: "checklist" },
      projects.map((project) =>
        el(
          "label",
          {},
          el("input", { type: "checkbox", name: "project_ids", value: project.id }),
          " ",
          project.name,
        ),
      ),
    ),
  );
}

function createOrchestrator() {
  if (shell.busy || shell.pending) return;
  const catalogTicket = page.data.catalog_ticket ?? null;
  formModal(
    "新建 Orchestrator",
    "选择一个目录，保存这个 Orchestrator 自己的资料与状态。",
    [
      field("Orchestrator 名称", "name", { hint: "例如：产品研发", autofocus: true }),
      field("Orchestrator 目录", "directory", {
        hint: "填写本机绝对路径，例如 D:\\git\\my-orchestrator；新目录会在保存时创建。",
      }),
      selectField("默认管理 Agent", "agent", Object.entries(agents), "ClaudeCode"),
      projectCheckboxes(page.data.projects, "可以稍后关联。在 Velbrin Projects 中登记工程后，刷新即可选择。"),
    ],
    "创建 Orchestrator",
    async (form) => {
      const prepared = await api({
        action: "prepare_create",
        name: form.get("name"),
        directory: form.get("directory"),
        agent: form.get("agent"),
        project_ids: form.getAll("project_ids"),
        catalog_ticket: catalogTicket,
      });
      await save({ action: "create", ticket: prepared.ticket }, "Orchestrator 已创建");
    },
  );
}

function addProjects() {
  if (!canWrite()) return;
  const { expected_configuration_revision } = revisions(page.overview);
  const catalogTicket = page.data.catalog_ticket ?? null;
  const linked = new Set(linkedProjects());
  formModal(
    "关联工程",
    "选择现有工程。每个工程可以使用一个或多个 Agent。",
    [
      projectCheckboxes(
        page.data.projects.filter((project) => !linked.has(project.id)),
        "没有待关联的工程。请先在 Velbrin Projects 中登记。",
      ),
    ],
    "关联所选工程",
    async (form, managerId) => {
      const projectIds = form.getAll("project_ids");
      if (!projectIds.length) fail("invalid_request");
      await save(
        {
          action: "add_projects",
          manager_id: managerId,
          expected_configuration_revision,
          project_ids: projectIds,
          catalog_ticket: catalogTicket,
        },
        "工程已关联",
      );
    },
  );
}

function editGoal() {
  if (!canWrite()) return;
  const base = page.overview;
  formModal(
    "新建目标",
    "Goal 描述整体结果，可以包含多个工程的任务。",
    [
      field("想达成什么结果", "objective", { multiline: true, autofocus: true }),
      field("如何判断整体完成", "acceptance", { multiline: true }),
    ],
    "保存目标",
    async (form, managerId) => {
      await save(planCommand(managerId, base, goalOperation(Object.fromEntries(form))), "目标已保存");
    },
  );
}

function defaultTaskProject() {
  const linked = linkedProjects();
  if (page.projectFilter && linked.includes(page.projectFilter)) return page.projectFilter;
  if (!linked.length) fail("missing_project");
  return linked[0];
}

function editTask(task, read) {
  if (!canWrite()) return;
  const linked = linkedProjects();
  if (!linked.length) {
    addProjects();
    return;
  }
  const base = task ? read : page.overview;
  const project = task ? task.project_id : defaultTaskProject();
  const projectRow =
    !task && linked.length > 1
      ? selectField(
          "所属工程",
          "project_id",
          linked.map((id) => [id, projectName(id)]),
          project,
        )
      : el(
          "div",
          { class: "field" },
          el("span", {}, "工程"),
          el("strong", {}, projectName(project)),
          !task && el("input", { type: "hidden", name: "project_id", value: project }),
        );
  const goalChoice =
    !task &&
    page.goals.length > 0 &&
    selectField(
      "关联目标",
      "goal_id",
      [["", "独立任务"], ...page.goals.map((goal) => [goal.id, text(goal.objective)])],
      "",
      { optional: true },
    );
  formModal(
    task ? "修改任务" : "新建任务",
    task ? "已有的工作范围和验收要求会保留，可在更多设置中调整。" : "写一句要做的事，保存后自动安排 Agent。",
    [
      field("任务描述", "objective", {
        multiline: true,
        autofocus: true,
        placeholder: "例如：修复登录页的报错",
        value: task ? text(task.objective) : "",
      }),
      projectRow,
      !task &&
        selectField("执行 Agent", "agent", [["", "自动选择"], ...Object.entries(agents)], "", {
          optional: true,
        }),
      el(
        "details",
        { class: "more" },
        el("summary", {}, "更多设置（可选）"),
        goalChoice,
        field("工作范围", "scope", {
          multiline: true,
          optional: true,
          placeholder: taskDefaults.scope,
          value: task ? text(task.scope) : "",
        }),
        field("验收条件", "acceptance", {
          multiline: true,
          optional: true,
          placeholder: taskDefaults.acceptance,
          value: task ? text(task.acceptance) : "",
        }),
      ),
    ],
    task ? "保存修改" : "创建任务",
    async (form, managerId) => {
      const values = Object.fromEntries(form);
      const agent = task ? null : taskAgent(values.agent);
      const operation = taskOperation(
        values,
        task && {
          ...task,
          objective: text(task.objective),
          scope: text(task.scope),
          acceptance: text(task.acceptance),
        },
      );
      await save(planCommand(managerId, base, operation), task ? "任务已保存" : "任务已保存，正在自动安排");
      if (task) return;
      const created = page.tasks.find((candidate) => candidate.id === operation.task_id);
      if (created) await autoPrepareTask(created, agent);
    },
  );
}

async function autoPrepareTask(task, agent) {
  const managerId = page.selected;
  const generation = page.generation;
  page.arranging = true;
  render();
  toast("任务已保存，正在自动安排 Agent…");
  try {
    const preview = await api(
      previewCommand(managerId, page.data.catalog_ticket ?? null, page.overview, task, agent),
    );
    if (generation !== page.generation || managerId !== page.selected) return;
    if (preview?.can_prepare !== true) {
      toast("任务已保存；" + agentLabel(preview?.agent) + " 的自动执行尚未接入");
      return;
    }
    await save(
      {
        action: "execution_run",
        manager_id: managerId,
        request_id: preview.request_id,
        ticket: preview.ticket,
      },
      "已请求 Velbrin 新建会话，等待 Agent 接收任务",
    );
  } catch (failure) {
    toast("任务已保存；" + explain(failure));
  } finally {
    page.arranging = false;
    render();
  }
}

function followUp(task, read) {
  if (!canWrite()) return;
  formModal(
    "后续消息",
    "保存到这个任务的发件箱。投递和 Agent 接收状态会分别记录。",
    [field("消息内容", "body", { multiline: true, autofocus: true })],
    "保存消息",
    (form, managerId) =>
      save(followUpCommand(managerId, read, task, form.get("body")), "后续消息已保存，等待投递"),
  );
}

function projectContext(projectId) {
  const scope = () => ({ managerId: page.selected, generation: page.generation });
  const token = takeDialog();
  openProjectContext({
    projectId,
    managerId: page.selected,
    generation: page.generation,
    configRevision: page.overview?.config_revision,
    catalogTicket: page.data.catalog_ticket ?? null,
    api,
    save,
    modal: (...args) => ownedModal(token, ...args),
    button,
    el,
    toast,
    explain,
    projectName,
    canWrite,
    owns: () => ownsDialog(token),
    scope,
  });
}

// ---- Progress export ----

function share() {
  if (!page.overview || shell.busy) return;
  const managerId = page.selected;
  const overview = page.overview;
  const download = async () => {
    try {
      const snapshot = await api({ action: "snapshot", manager_id: managerId, ...revisions(overview) });
      const exportedAt = new Date().toLocaleString("zh-CN");
      const file = new Blob([snapshotHtml(snapshot, exportedAt, projectName)], { type: "text/html;charset=utf-8" });
      const address = URL.createObjectURL(file);
      const link = el("a", { href: address, download: "orchestrator-progress.html" });
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(address), 60000);
      closeDialog();
      toast("只读快照已导出");
    } catch (failure) {
      toast(explain(failure));
    }
  };
  modal(
    "分享只读进度快照",
    "导出一个可直接用浏览器打开的 HTML 文件。它不会实时更新，也不能操作 Agent。",
    [
      detailBlock(
        "包含内容",
        "Orchestrator 名称、工程名称、目标及验收条件、任务范围及保存状态。请确认这些文字适合分享。",
      ),
      el("p", { class: "note" }, "实时跨设备访问和多人编辑尚未接入。"),
    ],
    [button("取消", "", false, closeDialog), button("下载快照", "primary", false, download)],
  );
}

// ---- Start-up ----

function showStartupFailure(failure) {
  root.replaceChildren(
    el(
      "main",
      { class: "welcome" },
      el("h1", {}, "打开 Orchestrator 工作台"),
      el("p", {}, explain(failure)),
      el("p", {}, "在 Velbrin 桌面打开 Orchestrator 工作台侧栏，点“工作台地址”下的“打开”，即可用新的地址回到这里。"),
    ),
  );
}

// Session storage may be refused by the browser; that is the "unavailable" failure.
function fromStorage(action) {
  try {
    return action();
  } catch {
    fail("unavailable");
  }
}

function readPending() {
  const stored = fromStorage(() => sessionStorage.getItem(PENDING_ENTRY));
  if (stored === null) return null;
  let frozen;
  try {
    frozen = JSON.parse(stored);
  } catch {
    fail("unavailable");
  }
  if (!frozen || typeof frozen.command !== "object" || frozen.command === null) fail("unavailable");
  return frozen;
}

// The one-time start code of the opening address, exchanged for the key. The address (which any
// local user can read from the browser's command line) is worthless afterwards.
async function redeemStartCode(code) {
  let response;
  let answer;
  try {
    response = await fetch("/start", {
      method: "POST",
      headers: { Authorization: "Bearer " + code },
      cache: "no-store",
      signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS),
    });
    answer = JSON.parse(await response.text());
  } catch {
    fail("network_error");
  }
  if (!response.ok || answer?.ok !== true || typeof answer.data?.key !== "string")
    fail(typeof answer?.error === "string" && answer.error ? answer.error : "response_unavailable");
  return answer.data.key;
}

// Opens the workbench with the start code of the address, else with the key the tab holds.
async function openWorkbench() {
  try {
    const fragment = new URLSearchParams(location.hash.slice(1));
    const code = fragment.get("code") || "";
    if (fragment.has("code")) history.replaceState(null, "", location.pathname);
    let key = fromStorage(() => sessionStorage.getItem(KEY_ENTRY)) ?? "";
    if (code) {
      try {
        key = await redeemStartCode(code);
        fromStorage(() => sessionStorage.setItem(KEY_ENTRY, key));
      } catch (failure) {
        // A spent code in a tab that already holds its key (a reload of the opening address).
        if (!key) throw failure;
      }
    }
    shell.pending = readPending();
    if (!key) fail("unauthorized");
    shell.token = key;
    await refresh();
  } catch (failure) {
    showStartupFailure(failure);
  }
}

// A fresh address pasted into this tab changes only the fragment, which loads nothing by itself.
function openPastedAddress() {
  if (new URLSearchParams(location.hash.slice(1)).has("code")) openWorkbench();
}

openWorkbench();
window.addEventListener("hashchange", openPastedAddress);
setInterval(poll, POLL_MS);
