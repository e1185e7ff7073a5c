// The project context dialog: saved documents, search, versions, and the discover-then-import update.
import { fail, newId, revision } from "/model.js";

const stateLabels = {
  imported: "已保存",
  missing: "源文件已移除",
  unavailable: "暂时无法读取",
  too_large: "文件过大",
  not_text: "不支持的文本格式",
};
const changeLabels = { new: "新增", changed: "有更新", unchanged: "未变化" };
const SEARCH_LIMIT = 16;

function stateLabel(state) {
  return Object.hasOwn(stateLabels, state) ? stateLabels[state] : String(state ?? "");
}

function changeLabel(change) {
  return Object.hasOwn(changeLabels, change) ? changeLabels[change] : String(change ?? "");
}

function importedAt(ms) {
  return typeof ms === "number" ? new Date(ms).toLocaleString("zh-CN") : "";
}

function rootPath(root) {
  return typeof root === "string" ? root : (root?.path ?? "");
}

// `page` carries the dialog's scope, fixed when it opened, and the page operations it draws with.
export function openProjectContext(page) {
  const { el, button, modal, toast, explain } = page;
  const view = { serial: 0, latest: null };
  const name = page.projectName(page.projectId);

  const stillCurrent = () => {
    const now = page.scope();
    return page.owns() && now.managerId === page.managerId && now.generation === page.generation;
  };

  // Every request and screen change takes the next serial; an answer for a screen left behind is dropped.
  async function guarded(request) {
    const serial = ++view.serial;
    const dropped = () => !stillCurrent() || serial !== view.serial;
    let answer;
    try {
      answer = await request();
    } catch (failure) {
      if (dropped()) fail("context_view_changed");
      throw failure;
    }
    if (dropped()) fail("context_view_changed");
    return answer;
  }

  async function read(query) {
    const answer = await guarded(() =>
      page.api({
        action: "read",
        manager_id: page.managerId,
        query: { view: "project_context", project_id: page.projectId, query },
      }),
    );
    if (answer.config_revision !== page.configRevision) fail("stale_configuration");
    return answer.data ?? {};
  }

  function report(failure) {
    if (failure?.message !== "context_view_changed" && stillCurrent()) toast(explain(failure));
  }

  const imported = (data) => typeof data?.context_revision === "number" && data.context_revision > 0;
  const extraRoots = (data) => (data?.roots ?? []).slice(1).map(rootPath);

  async function show(version) {
    try {
      const query = { kind: "sources" };
      if (version !== undefined) query.revision = version;
      const data = await read(query);
      const historical = version !== undefined && data.context_revision !== data.latest_revision;
      if (!historical) view.latest = data;
      drawMain(data, historical);
    } catch (failure) {
      report(failure);
    }
  }

  function drawMain(data, historical) {
    const sources = data.sources ?? [];
    const description = imported(data)
      ? sources.length +
        " 份资料 · " +
        (historical ? "保存于" : "更新于") +
        " " +
        importedAt(data.imported_at_ms)
      : "还没有项目资料";
    const body = [];
    if (historical) body.push(el("p", { class: "note" }, "正在查看较早保存的资料。当前资料不会因此改变。"));
    if (!imported(data)) {
      body.push(el("p", { class: "muted" }, "添加工程现有的记忆、说明和约束，供后续任务规划参考。"));
    } else {
      const results = el("div", { class: "search-results" });
      const input = el("input", {
        type: "search",
        name: "q",
        placeholder: "搜索项目资料…",
        "aria-label": "搜索项目资料",
        maxlength: 256,
      });
      const form = el("form", { class: "filter-row" }, input, el("button", { type: "submit" }, "搜索"));
      form.addEventListener("submit", (event) => {
        event.preventDefault();
        search(data, historical, input.value, results);
      });
      body.push(
        form,
        results,
        el(
          "div",
          { class: "source-list" },
          sources.map((source) =>
            button(
              [el("strong", {}, source.path), el("span", { class: "badge" }, stateLabel(source.state))],
              "source-card",
              false,
              () => readSource(data, historical, source.id),
            ),
          ),
        ),
      );
      if (data.discovery_limited === true)
        body.push(el("p", { class: "note" }, "还有部分资料未列出，可在“资料来源”中缩小查找范围。"));
    }
    const actions = historical
      ? [button("返回当前资料", "primary", false, () => show())]
      : [
          button("资料来源", "quiet", !page.canWrite(), configure),
          (view.latest?.versions ?? []).length > 1 && button("历史记录", "quiet", false, history),
          button(imported(data) ? "更新资料" : "添加资料", "primary", !page.canWrite(), () =>
            discover(extraRoots(view.latest), view.latest?.include_project_sources !== false),
          ),
        ];
    modal(name + " · " + (historical ? "历史资料" : "项目资料"), description, body, actions);
  }

  async function search(data, historical, text, results) {
    try {
      const found = await read({
        kind: "search",
        revision: data.context_revision,
        query: text,
        limit: SEARCH_LIMIT,
      });
      const hits = found.results ?? [];
      results.replaceChildren(
        el(
          "small",
          { class: "muted" },
          found.total_matches + " 个匹配文件" + (found.truncated === true ? "，显示前 16 个" : ""),
        ),
        ...hits.map((hit) =>
          button(
            [
              el("strong", {}, hit.path),
              el("p", {}, hit.excerpt),
              el("small", { class: "muted" }, "第 " + hit.line + " 行"),
            ],
            "source-card",
            false,
            () => readSource(data, historical, hit.source_id),
          ),
        ),
      );
    } catch (failure) {
      report(failure);
    }
  }

  async function readSource(list, historical, sourceId) {
    try {
      const found = await read({ kind: "source", revision: list.context_revision, source_id: sourceId });
      const source = found.source ?? {};
      const hasContent = found.content !== undefined && found.content !== null;
      modal(
        source.path ?? "",
        (historical ? "历史资料 · " : "") +
          stateLabel(source.state) +
          " · " +
          importedAt(list.imported_at_ms),
        [
          hasContent
            ? el("pre", {}, String(found.content))
            : el("p", { class: "muted" }, "暂时没有可读取的内容，可以在历史记录中查找之前保存的资料。"),
          el(
            "details",
            {},
            el("summary", {}, "来源信息"),
            el("p", {}, rootPath(found.root)),
            source.hash && el("p", {}, "文件指纹：" + source.hash),
          ),
        ],
        [button("返回文件列表", "", false, () => (historical ? show(list.context_revision) : show()))],
      );
    } catch (failure) {
      report(failure);
    }
  }

  function history() {
    ++view.serial;
    const versions = [...(view.latest?.versions ?? [])].reverse();
    const badge = (index) => (index === 0 ? "当前资料" : index === 1 ? "上一次保存" : "较早保存");
    modal(
      "历史记录",
      "需要找回之前的内容时再查看。",
      el(
        "div",
        { class: "source-list" },
        versions.map((version, index) =>
          button(
            [
              el("span", {}, importedAt(version.imported_at_ms)),
              el("span", { class: "badge" }, badge(index)),
            ],
            "source-card",
            false,
            () => (index === 0 ? show() : show(version.revision)),
          ),
        ),
      ),
      [button("返回当前资料", "primary", false, () => show())],
    );
  }

  function configure() {
    ++view.serial;
    const include = el("input", {
      type: "checkbox",
      checked: view.latest?.include_project_sources !== false,
    });
    const folders = el("textarea", {
      rows: 3,
      placeholder: "可选：每行一个记忆或文档目录",
      "aria-label": "附加记忆目录",
    });
    folders.value = extraRoots(view.latest).join("\n");
    const lines = () =>
      folders.value
        .split(/\r?\n/)
        .map((line) => line.trim())
        .filter((line) => line !== "");
    modal(
      "资料来源",
      "通常保留默认选项即可。",
      [
        el("label", { class: "check" }, include, " 查找工程中的常用记忆和文档"),
        el("label", { class: "field" }, el("span", {}, "其他资料目录（可选）"), folders),
        el("p", { class: "note" }, "原文件保持不变。资料较多时，可以只选择需要的目录。"),
      ],
      [
        button("返回", "", false, () => show()),
        button("查找资料", "primary", false, () => discover(lines(), include.checked)),
      ],
    );
  }

  async function discover(additionalRoots, includeProjectSources) {
    modal(
      "查找项目资料",
      "正在读取所选来源…",
      el("p", { class: "muted" }, "完成后可以检查这次要更新的文件。"),
      [button("返回当前资料", "", false, () => show())],
    );
    try {
      const found = await guarded(() =>
        page.api({
          action: "context_discover",
          manager_id: page.managerId,
          project_id: page.projectId,
          expected_configuration_revision: revision(page.configRevision),
          catalog_ticket: page.catalogTicket,
          additional_roots: additionalRoots,
          include_project_sources: includeProjectSources,
        }),
      );
      preview(found);
    } catch (failure) {
      if (failure?.message === "context_view_changed") return;
      report(failure);
      show();
    }
  }

  function preview(found) {
    const sources = found.sources ?? [];
    const roots = found.roots ?? [];
    const chosen = sources
      .filter((source) => source.state === "imported" || source.change !== "new")
      .map((source) => source.id);
    const summary = el("p", { class: "muted" });
    const saveButton = button("保存资料", "primary", true, importChosen);
    const chosenBytes = () =>
      sources
        .filter((source) => chosen.includes(source.id) && source.state === "imported")
        .reduce((sum, source) => sum + (Number(source.bytes) || 0), 0);
    const update = () => {
      const over = chosenBytes() > found.max_import_bytes;
      summary.textContent =
        "已选 " + chosen.length + " 份资料" + (over ? "，内容过多，请减少选择后保存" : "");
      saveButton.disabled = chosen.length === 0 || over || !page.canWrite();
    };
    async function importChosen() {
      if (!page.canWrite()) return;
      saveButton.disabled = true;
      try {
        await page.save(
          {
            action: "context_import",
            manager_id: page.managerId,
            project_id: page.projectId,
            request_id: newId(),
            expected_context_revision: found.context_revision,
            ticket: found.ticket,
            source_ids: [...chosen],
          },
          "项目资料已更新",
        );
      } catch (failure) {
        toast(explain(failure));
      } finally {
        update();
      }
    }
    const panels = sources.map((source) => {
      const box = el("input", { type: "checkbox", checked: chosen.includes(source.id) });
      box.addEventListener("change", () => {
        const at = chosen.indexOf(source.id);
        if (box.checked && at < 0) chosen.push(source.id);
        if (!box.checked && at >= 0) chosen.splice(at, 1);
        update();
      });
      return el(
        "section",
        { class: "panel source-choice" },
        el(
          "label",
          { class: "check" },
          box,
          el("strong", {}, source.path),
          el(
            "span",
            { class: "badge" },
            source.state === "imported" ? changeLabel(source.change) : stateLabel(source.state),
          ),
        ),
        el("p", {}, source.preview ?? ""),
        el("details", {}, el("summary", {}, "来源信息"), el("p", {}, rootPath(roots[source.root]))),
      );
    });
    update();
    modal(
      imported(view.latest) ? "更新项目资料" : "添加项目资料",
      "选中需要保存的内容，原文件保持不变。",
      [
        summary,
        found.limited === true &&
          el("p", { class: "pending" }, "还有部分资料未列出，可返回“资料来源”缩小查找范围。"),
        panels,
      ],
      [
        button("资料来源", "quiet", false, configure),
        button("返回当前资料", "", false, () => show()),
        saveButton,
      ],
    );
  }

  show();
}
