// Drives the web client in the system's Chromium: node web_client_check.mjs <scenario> <workbench address>
// <fresh profile folder> [scenario argument], with the host's key in VELBRIN_WORKBENCH_KEY (the address
// carries only a one-time start code). Exits non-zero with the reasons on any failed check.
import { readFile } from "node:fs/promises";
import { createRequire } from "node:module";
import { chromium } from "playwright-core";

const [scenario, workbench, profile, argument] = process.argv.slice(2);
const base = workbench.slice(0, workbench.indexOf("#"));
const code = workbench.slice(workbench.indexOf("#code=") + 6);
const key = process.env.VELBRIN_WORKBENCH_KEY ?? "";
// Generous: the whole test suite may be running beside the browser.
const TIMEOUT_MS = 30000;

const texts = {
  unauthorized: "访问凭据已失效，请用启动窗口里的完整地址重新打开。",
  networkError: "连接中断或等待超时。提交过的保存可能已成功，请核对或重试原请求。",
  staleLedger: "目标或任务已在另一处更新。请刷新后重新检查修改。",
  staleRevision: "数据已在另一处更新。请刷新后重新检查你的修改。",
  pendingBanner: "有一笔保存结果尚未确认",
  hostUnavailable: "桌面 Velbrin 未运行，任务已保存但尚未创建会话。请先打开 Velbrin。",
  reopen: "在 Velbrin 桌面打开 Orchestrator 工作台侧栏，点“工作台地址”下的“打开”，即可用新的地址回到这里。",
  hostStopped:
    "Velbrin 桌面已退出，这个地址不会再连上。请重新启动 Velbrin 并打开 Orchestrator 工作台侧栏，工作台会用新的地址打开。",
};

function check(condition, message) {
  if (!condition) throw new Error(message);
}

function equal(actual, expected, message) {
  check(
    actual === expected,
    `${message}: expected ${JSON.stringify(expected)}, got ${JSON.stringify(actual)}`,
  );
}

// The API as another client of the same host would use it.
async function api(command) {
  const response = await fetch(base + "api", {
    method: "POST",
    headers: { "Content-Type": "application/json", Authorization: "Bearer " + key },
    body: JSON.stringify(command),
  });
  return response.json();
}

async function openWorkbench(page) {
  await page.goto(workbench);
  await page.locator(".page-head h1", { hasText: "工作台" }).waitFor();
}

async function notice(page, text) {
  await page.locator("#notice.visible", { hasText: text }).waitFor();
}

async function newGoal(page, objective, acceptance) {
  await page.getByRole("button", { name: "＋ 新建目标" }).click();
  const form = page.locator("#manager-form");
  await form.locator("textarea[name=objective]").fill(objective);
  await form.locator("textarea[name=acceptance]").fill(acceptance);
  await page.getByRole("button", { name: "保存目标" }).click();
}

async function goalsOnServer(managerId) {
  const answer = await api({
    action: "read",
    manager_id: managerId,
    query: { view: "goals", page: { limit: 32 } },
  });
  return answer.data.data.map((goal) =>
    typeof goal.objective === "string" ? goal.objective : goal.objective.text,
  );
}

// Every visible text of the page whose contrast with what lies beneath it is below the WCAG AA
// threshold (4.5:1, 3:1 for large text), with the badges of every task state added for the count.
async function lowContrastTexts(page) {
  return page.evaluate(() => {
    const probe = document.createElement("div");
    for (const state of ["", "ready", "dispatching", "executing", "awaiting_acceptance", "accepted", "failed"])
      probe.append(Object.assign(document.createElement("span"), { className: "badge " + state, textContent: "状态" }));
    probe.append(Object.assign(document.createElement("small"), { className: "status-note", textContent: "说明" }));
    (document.querySelector("main") ?? document.body).append(probe);
    const parse = (value) => {
      const parts = value.match(/[\d.]+/g)?.map(Number) ?? [];
      return parts.length >= 3 ? { r: parts[0], g: parts[1], b: parts[2], a: parts[3] ?? 1 } : null;
    };
    const over = (top, bottom) => ({
      r: top.r * top.a + bottom.r * (1 - top.a),
      g: top.g * top.a + bottom.g * (1 - top.a),
      b: top.b * top.a + bottom.b * (1 - top.a),
      a: 1,
    });
    const luminance = ({ r, g, b }) => {
      const linear = (c) => ((c /= 255) <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
      return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    };
    const found = [];
    for (const node of document.querySelectorAll("body *")) {
      const own = [...node.childNodes].some((child) => child.nodeType === 3 && child.textContent.trim());
      if (!own || !node.getClientRects().length || node.closest(":disabled, option, script, style")) continue;
      const style = getComputedStyle(node);
      if (style.visibility !== "visible") continue;
      const chain = [];
      for (let at = node; at; at = at.parentElement) chain.unshift(at);
      let beneath = { r: 255, g: 255, b: 255, a: 1 };
      let opacity = 1;
      for (const at of chain) {
        const colour = parse(getComputedStyle(at).backgroundColor);
        if (colour && colour.a > 0) beneath = over(colour, beneath);
        opacity *= Number(getComputedStyle(at).opacity);
      }
      const ink = parse(style.color);
      const shown = over({ ...ink, a: ink.a * opacity }, beneath);
      const [light, dark] = [luminance(shown), luminance(beneath)].sort((x, y) => y - x);
      const ratio = (light + 0.05) / (dark + 0.05);
      const size = parseFloat(style.fontSize);
      const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
      if (ratio < (large ? 3 : 4.5) - 0.005)
        found.push(`"${node.textContent.trim().slice(0, 24)}" ${ratio.toFixed(2)}:1 (${style.color})`);
    }
    probe.remove();
    return found;
  });
}

// The accessibility rules axe-core finds broken on the page as it stands, one line per rule with
// the first offending element. Evaluated through the debugging protocol, so the page's own
// content security policy does not apply to the engine.
const axeSource = await readFile(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === "object"))) await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ["violations"] });
    return result.violations.map((rule) => `${rule.id} (${rule.nodes.length}): ${rule.nodes[0]?.html ?? ""}`);
  });
}

const scenarios = {
  async workbench(page) {
    const boot = (await api({ action: "bootstrap" })).data;
    const first = boot.managers[0];
    await openWorkbench(page);
    equal(
      await page.locator(".topbar strong").textContent(),
      first.name,
      "top bar names the first Orchestrator",
    );
    check(!page.url().includes("#"), "the start code left the address: " + page.url());
    equal(await page.evaluate(() => sessionStorage.getItem("velbrin-manager-key")), key, "stored key");
    equal(
      await page.locator(".metric", { hasText: "关联工程" }).locator("strong").textContent(),
      "1",
      "linked projects",
    );
    equal(
      await page.locator(".metric", { hasText: "已保存目标" }).locator("strong").textContent(),
      "0",
      "saved goals",
    );
    equal(await page.locator("table.tasks tbody tr").count(), 1, "the saved task is listed");
    equal(await page.locator("table.tasks .badge.dispatching").textContent(), "待投递", "phase badge");

    // The task dialog and the run it links to, read from the saved records.
    await page.locator("table.tasks .title-button").click();
    await page.locator("#dialog-title", { hasText: "任务详情" }).waitFor();
    await page.getByRole("button", { name: "查看执行记录" }).click();
    await page.locator("#dialog-title", { hasText: "执行记录" }).waitFor();
    await page.locator("#editor .detail-block", { hasText: "状态" }).waitFor();
    await page.getByRole("button", { name: "关闭" }).click();
    check(!(await page.locator("#editor").evaluate((dialog) => dialog.open)), "the dialog closed");

    // The saved task is being dispatched, so the page reloads on its own, but not under an open dialog.
    const isBootstrap = (request) =>
      request.url().endsWith("/api") && request.postDataJSON()?.action === "bootstrap";
    const boots = [];
    page.on("request", (request) => {
      if (isBootstrap(request)) boots.push(request);
    });
    await page.waitForRequest(isBootstrap, { timeout: 10000 });
    await page.getByRole("button", { name: "项目资料" }).click();
    await page.locator("#dialog-title", { hasText: "项目资料" }).waitFor();
    equal(await page.locator("#editor .description").textContent(), "还没有项目资料", "no context yet");
    await page.getByRole("button", { name: "添加资料" }).waitFor();
    equal(await page.getByRole("button", { name: "历史记录" }).count(), 0, "no history without versions");
    const during = boots.length;
    await page.waitForTimeout(3000);
    equal(boots.length, during, "no reload while a dialog is open");
    await page.getByRole("button", { name: "×" }).click();

    // The task search filters as the user types, in any case, keeping the field's focus.
    await page.getByRole("button", { name: "任务", exact: true }).click();
    await page.getByLabel("搜索任务").pressSequentially("OBJ");
    equal(await page.getByLabel("搜索任务").inputValue(), "OBJ", "typed text");
    equal(await page.locator("table.tasks tbody tr").count(), 1, "case-insensitive match");
    await page.getByLabel("搜索任务").pressSequentially("x");
    await page.locator(".empty h3", { hasText: "还没有匹配的任务" }).waitFor();
    await page.getByRole("button", { name: "工作台", exact: true }).click();

    // One change: a goal whose text carries markup, shown literally.
    const objective = "<b>发布</b> 登录 & 注册";
    await newGoal(page, objective, "用户可以登录");
    await notice(page, "目标已保存");
    await page.locator(".goal-card h3", { hasText: objective }).waitFor();
    equal(await page.locator(".goal-card h3 b").count(), 0, "no markup was built from the text");
    check((await goalsOnServer(first.id)).includes(objective), "the server saved the goal");
    equal(
      await page.evaluate(() => sessionStorage.getItem("velbrin-manager-pending")),
      null,
      "nothing left frozen",
    );

    // A reload works with the stored key alone, and so does the spent opening address, and one
    // whose code is empty.
    await page.reload();
    await page.locator(".goal-card h3", { hasText: objective }).waitFor();
    for (const address of [workbench, base + "#code="]) {
      await page.goto(address);
      await page.reload();
      await page.locator(".goal-card h3", { hasText: objective }).waitFor();
      check(!page.url().includes("#"), "the code left the address: " + page.url());
      equal(await page.evaluate(() => sessionStorage.getItem("velbrin-manager-key")), key, "key kept");
    }

    // The read-only snapshot download.
    await page.getByRole("button", { name: "分享快照" }).click();
    const downloading = page.waitForEvent("download");
    await page.getByRole("button", { name: "下载快照" }).click();
    const download = await downloading;
    equal(download.suggestedFilename(), "orchestrator-progress.html", "download name");
    const chunks = [];
    for await (const chunk of await download.createReadStream()) chunks.push(chunk);
    const html = Buffer.concat(chunks).toString("utf8");
    check(html.includes("&lt;b&gt;发布&lt;/b&gt; 登录 &amp; 注册"), "the snapshot escapes the objective");
    check(html.includes("<h2>目标 · 1</h2>") && html.includes("<h2>任务 · 1</h2>"), "the snapshot counts");
    await notice(page, "只读快照已导出");
  },

  async contrast(page) {
    const failing = [];
    const look = async (where) => {
      for (const found of await lowContrastTexts(page)) failing.push(where + ": " + found);
    };
    await openWorkbench(page);
    await look("工作台");
    for (const name of ["目标", "任务", "工程", "消息"]) {
      await page.getByRole("button", { name, exact: true }).click();
      await page.locator(".page-head h1", { hasText: name }).waitFor();
      await look(name);
    }
    await page.getByRole("button", { name: "任务", exact: true }).click();
    await page.locator("table.tasks .title-button").click();
    await page.locator("#dialog-title", { hasText: "任务详情" }).waitFor();
    await look("任务详情");
    await page.getByRole("button", { name: "×" }).click();
    await page.getByRole("button", { name: "＋ 新建 Orchestrator" }).click();
    // The catalog lists no project, so the form says where to register one.
    equal(
      await page.locator("#manager-form small.muted").textContent(),
      "可以稍后关联。在 Velbrin Projects 中登记工程后，刷新即可选择。",
      "empty catalog line",
    );
    await look("新建 Orchestrator");
    check(failing.length === 0, "texts below 4.5:1:\n" + failing.join("\n"));
  },

  // Every page the workbench shows, from the one opened without a start code to its dialogs.
  async accessibility(page) {
    const failing = [];
    const look = async (where) => {
      for (const found of await axeViolations(page)) failing.push(where + ": " + found);
    };
    await page.goto(base);
    await page.locator(".welcome p", { hasText: texts.unauthorized }).waitFor();
    await look("without a start code");
    await openWorkbench(page);
    await look("工作台");
    for (const name of ["目标", "任务", "工程", "消息"]) {
      await page.getByRole("button", { name, exact: true }).click();
      await page.locator(".page-head h1", { hasText: name }).waitFor();
      await look(name);
    }
    await page.getByRole("button", { name: "任务", exact: true }).click();
    await page.locator("table.tasks .title-button").click();
    await page.locator("#dialog-title", { hasText: "任务详情" }).waitFor();
    await look("任务详情");
    await page.getByRole("button", { name: "×" }).click();
    await page.getByRole("button", { name: "＋ 新建目标" }).click();
    await page.locator("#manager-form").waitFor();
    await look("新建目标");
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "＋ 新建 Orchestrator" }).click();
    await page.locator("#manager-form").waitFor();
    await look("新建 Orchestrator");
    check(failing.length === 0, "axe violations:\n" + failing.join("\n"));
  },

  async favicon(page) {
    const missing = [];
    page.on("response", (response) => {
      if (response.status() >= 400) missing.push(response.status() + " " + response.url());
    });
    await openWorkbench(page);
    const icon = await page.evaluate(async () => {
      const link = document.querySelector('link[rel~="icon"]');
      const answer = await fetch(link ? link.href : "/favicon.ico");
      return { href: link?.getAttribute("href"), status: answer.status, type: answer.headers.get("content-type") };
    });
    equal(icon.href, "/favicon.ico", "the page names its icon");
    equal(icon.status, 200, "the icon is served");
    equal(icon.type, "image/svg+xml", "icon type");
    const drawn = await page.evaluate(
      () =>
        new Promise((resolve) => {
          const image = new Image();
          image.onload = () => resolve(image.naturalWidth > 0);
          image.onerror = () => resolve(false);
          image.src = "/favicon.ico";
        }),
    );
    check(drawn, "the browser decodes the icon");
    equal(missing.length, 0, "refused requests: " + missing.join(", "));
  },

  async frozen(page) {
    const first = (await api({ action: "bootstrap" })).data.managers[0];
    const planBodies = [];
    page.on("request", (request) => {
      if (request.url().endsWith("/api") && request.postDataJSON()?.action === "plan")
        planBodies.push(request.postData());
    });
    await openWorkbench(page);
    await page.route("**/api", (route) =>
      route.request().postDataJSON()?.action === "plan" ? route.abort("connectionreset") : route.continue(),
    );
    await newGoal(page, "冻结的目标", "只保存一次");
    await notice(page, texts.networkError);
    await page.locator(".pending", { hasText: texts.pendingBanner }).waitFor();
    check(
      await page.getByRole("button", { name: "＋ 新建目标" }).isDisabled(),
      "changes wait for the frozen request",
    );

    // A reload shows the banner again and sends nothing by itself.
    await page.reload();
    await page.locator(".pending", { hasText: texts.pendingBanner }).waitFor();
    await page.waitForTimeout(500);
    equal(planBodies.length, 1, "no automatic replay");

    await page.unroute("**/api");
    await page.getByRole("button", { name: "重试原请求" }).click();
    await notice(page, "目标已保存");
    await page.locator(".pending").waitFor({ state: "detached" });
    equal(planBodies.length, 2, "one retry");
    equal(planBodies[1], planBodies[0], "the retry sends the identical body");
    equal((await goalsOnServer(first.id)).filter((goal) => goal === "冻结的目标").length, 1, "saved once");

    // Another client moves the ledger on: the page's change is refused for good and not kept. The
    // page first finishes the reload that follows its save, so it holds the older revision.
    await page.getByRole("button", { name: "＋ 新建目标", disabled: false }).waitFor();
    const overview = (await api({ action: "read", manager_id: first.id, query: { view: "overview" } })).data;
    const moved = await api({
      action: "plan",
      manager_id: first.id,
      request: {
        planning_id: "elsewhere",
        expected_configuration_revision: overview.config_revision,
        expected_ledger_revision: overview.ledger_revision,
        operations: [
          { kind: "create_goal", goal_id: "elsewhere-goal", objective: "别处", acceptance: "别处" },
        ],
        messages: [],
        answers: [],
      },
    });
    check(moved.ok === true, "the other client saved: " + JSON.stringify(moved));
    await newGoal(page, "过期的目标", "不会保存");
    await page
      .locator("#notice.visible")
      .filter({ hasText: /另一处更新/ })
      .waitFor();
    const shown = await page.locator("#notice").textContent();
    check(shown === texts.staleLedger || shown === texts.staleRevision, "stale notice: " + shown);
    equal(await page.locator(".pending").count(), 0, "a definitive rejection leaves no banner");
    equal(
      await page.evaluate(() => sessionStorage.getItem("velbrin-manager-pending")),
      null,
      "nor a stored request",
    );
  },

  async refused(page) {
    const answers = [];
    page.on("response", (response) => {
      if (response.url().endsWith("/api")) answers.push(response.status());
    });
    await page.goto(base);
    await page.locator(".welcome h1", { hasText: "打开 Orchestrator 工作台" }).waitFor();
    await page.locator(".welcome p", { hasText: texts.unauthorized }).waitFor();
    equal(answers.length, 0, "no key, no request");

    // A key the host does not know, kept by the tab from an earlier start.
    await page.evaluate(() => sessionStorage.setItem("velbrin-manager-key", "0".repeat(64)));
    await page.reload();
    await page.locator(".error-box[role=alert]", { hasText: texts.unauthorized }).waitFor();
    await page.locator(".welcome h1", { hasText: "给多个工程，一个工作台" }).waitFor();
    check(
      answers.length > 0 && answers.every((status) => status === 401),
      "the host refused the key: " + answers,
    );
  },

  // The opening address works once: what the browser's command line shows is worthless afterwards.
  async startcode(page) {
    const exchanges = [];
    page.on("response", (response) => {
      if (response.url().endsWith("/start")) exchanges.push(response.status());
    });
    await openWorkbench(page);
    check(!page.url().includes("#"), "the start code left the address: " + page.url());
    equal(await page.evaluate(() => sessionStorage.getItem("velbrin-manager-key")), key, "the page holds the key");
    equal(JSON.stringify(exchanges), "[200]", "one exchange");

    // The same address in another tab, as anyone who read it from the process list would open it.
    const other = await page.context().newPage();
    const refused = [];
    other.on("response", (response) => {
      if (response.url().endsWith("/start")) refused.push(response.status());
    });
    await other.goto(workbench);
    await other.locator(".welcome h1", { hasText: "打开 Orchestrator 工作台" }).waitFor();
    await other.locator(".welcome p", { hasText: texts.unauthorized }).waitFor();
    equal(JSON.stringify(refused), "[401]", "the second use is refused");
    equal(await other.evaluate(() => sessionStorage.getItem("velbrin-manager-key")), null, "no key there");
    await other.close();

    // Nor does the code open the API by itself.
    const answer = await fetch(base + "api", {
      method: "POST",
      headers: { "Content-Type": "application/json", Authorization: "Bearer " + code },
      body: JSON.stringify({ action: "bootstrap" }),
    });
    equal(answer.status, 401, "the code as a key");
    // The first tab goes on working with the key it holds.
    await page.reload();
    await page.locator(".page-head h1", { hasText: "工作台" }).waitFor();
  },

  // The tab was closed: the page says how to get back, and a fresh address pasted into it opens the
  // workbench without a reload. Once the desktop has quit, no retry is offered. The argument is a
  // second fresh address.
  async reopen(page) {
    await openWorkbench(page);
    await page.close();
    const tab = await page.context().newPage();
    await tab.goto(base);
    await tab.locator(".welcome p", { hasText: texts.unauthorized }).waitFor();
    await tab.locator(".welcome p", { hasText: texts.reopen }).waitFor();
    const pageText = await tab.locator(".welcome").innerText();
    check(!pageText.includes("velbrin-orchestrator-web"), "names a program we do not ship: " + pageText);

    await tab.evaluate(() => (window.keptDocument = true));
    await tab.evaluate((address) => (location.href = address), argument);
    await tab.locator(".page-head h1", { hasText: "工作台" }).waitFor();
    equal(await tab.evaluate(() => window.keptDocument), true, "the same document, no reload");
    equal(await tab.evaluate(() => sessionStorage.getItem("velbrin-manager-key")), key, "the tab holds the key");
    check(!tab.url().includes("#"), "the start code left the address: " + tab.url());

    // The desktop quits: its host no longer accepts connections on this port.
    await tab.route("**/*", (route) => route.abort("connectionrefused"));
    await tab.getByRole("button", { name: "刷新", exact: true }).click();
    const box = tab.locator(".error-box[role=alert]", { hasText: texts.hostStopped });
    await box.waitFor();
    equal(await box.locator("button").count(), 0, "no retry that cannot succeed");
  },

  // Each view switch puts the focus on the view's heading; a dialog, cancelled or saved, gives it back
  // to the control that opened it; the headings of every view go down one level at a time.
  async keyboard(page) {
    await openWorkbench(page);
    const focused = () =>
      page.evaluate(() => {
        const element = document.activeElement;
        return element ? element.tagName + ":" + element.textContent.trim() : "none";
      });
    const headingJumps = () =>
      page.evaluate(() => {
        const levels = [...document.querySelectorAll("#app h1, #app h2, #app h3, #app h4")].map((h) =>
          Number(h.tagName[1]),
        );
        return levels.filter((level, i) => i > 0 && level > levels[i - 1] + 1).length;
      });
    const views = [
      ["目标", "H1:目标"],
      ["任务", "H1:任务"],
      ["工程", "H1:工程"],
      ["消息", "H1:消息"],
      ["工作台", "H1:工作台"],
    ];
    for (const [nav, expected] of views) {
      await page.locator("nav button", { hasText: nav }).press("Enter");
      await page.locator(".page-head h1", { hasText: nav }).waitFor();
      equal(await focused(), expected, "focus after switching to " + nav);
      equal(await headingJumps(), 0, "heading levels skipped on " + nav);
    }
    await page.getByRole("button", { name: "查看全部 →" }).press("Enter");
    equal(await focused(), "H1:目标", "focus after the overview's link to the goals");

    const opener = page.getByRole("button", { name: "＋ 新建目标" });
    await opener.focus();
    await page.keyboard.press("Enter");
    await page.locator("#dialog-title", { hasText: "新建目标" }).waitFor();
    await page.keyboard.press("Escape");
    equal(await focused(), "BUTTON:＋ 新建目标", "focus after a cancelled dialog");

    await opener.focus();
    await page.keyboard.press("Enter");
    const form = page.locator("#manager-form");
    await form.locator("textarea[name=objective]").fill("Keyboard goal");
    await form.locator("textarea[name=acceptance]").fill("Focus comes back");
    await page.getByRole("button", { name: "保存目标" }).press("Enter");
    await page.locator(".goal-card h3", { hasText: "Keyboard goal" }).waitFor();
    await page.waitForFunction(() => !document.querySelector("#editor").open);
    await page
      .waitForFunction(() => document.activeElement?.textContent === "＋ 新建目标", null, { timeout: 5000 })
      .catch(() => {});
    equal(await focused(), "BUTTON:＋ 新建目标", "focus after a saved dialog");
    equal(await headingJumps(), 0, "heading levels skipped on the goals view with a goal");
  },

  // What the desktop hands the browser: a page file (the scenario's argument) that sends it on to
  // the address with its start code.
  async launchpage(page) {
    const exchanges = [];
    page.on("response", (response) => {
      if (response.url().endsWith("/start")) exchanges.push(response.status());
    });
    await page.goto(argument);
    await page.locator(".page-head h1", { hasText: "工作台" }).waitFor();
    check(page.url() === base, "not on the workbench's own address: " + page.url());
    equal(await page.evaluate(() => sessionStorage.getItem("velbrin-manager-key")), key, "the page holds the key");
    equal(JSON.stringify(exchanges), "[200]", "one exchange");
  },

  async expired(page) {
    const exchanges = [];
    page.on("response", (response) => {
      if (response.url().endsWith("/start")) exchanges.push(response.status());
    });
    await page.goto(workbench);
    await page.locator(".welcome h1", { hasText: "打开 Orchestrator 工作台" }).waitFor();
    await page.locator(".welcome p", { hasText: texts.unauthorized }).waitFor();
    check(!page.url().includes("#"), "the code left the address: " + page.url());
    equal(JSON.stringify(exchanges), "[401]", "the expired code is refused");
  },

  async model(page) {
    await openWorkbench(page);
    const failures = await page.evaluate(async () => {
      const m = await import("/model.js");
      const failures = [];
      const same = (actual, expected, what) => {
        if (actual !== expected)
          failures.push(`${what}: ${JSON.stringify(actual)} != ${JSON.stringify(expected)}`);
      };
      const failsWith = (action, code, what) => {
        try {
          action();
          failures.push(what + ": did not fail");
        } catch (error) {
          same(error.message, code, what);
        }
      };
      same(m.explainCode("launch_requested"), "操作未完成（launch_requested）。", "unknown code");
      same(m.explainCode("busy"), "Orchestrator 正由另一个操作使用。可以稍后重试原请求。", "known code");
      for (const bad of [2 ** 53, -1, 1.5, "3", null])
        failsWith(() => m.revision(bad), "unsupported_revision", "revision " + bad);
      same(m.revision(2 ** 53 - 1), 2 ** 53 - 1, "largest safe revision");
      failsWith(
        () =>
          m.compatible(
            { config_revision: 1, ledger_revision: 2 },
            { config_revision: 1, ledger_revision: 3 },
          ),
        "stale_revision",
        "compatible",
      );

      const made = m.taskOperation({ objective: "修复", scope: "   ", acceptance: "", project_id: "p" });
      same(made.kind, "create_task", "new task kind");
      same(made.goal_id, null, "stand-alone task");
      same(made.spec.scope, m.taskDefaults.scope, "blank scope");
      same(made.spec.acceptance, m.taskDefaults.acceptance, "empty acceptance");
      const revised = m.taskOperation(
        { objective: "改" },
        { id: "t", current_revision: 4, scope: "旧范围", acceptance: "旧验收" },
      );
      same(revised.expected_task_revision, 4, "revision of a revised task");
      same(revised.spec.scope, "旧范围", "kept scope");
      failsWith(
        () => m.taskOperation({ objective: "  ", project_id: "p" }),
        "task_description_required",
        "blank objective",
      );
      failsWith(() => m.taskOperation({ objective: "x", project_id: "" }), "missing_project", "no project");
      failsWith(() => m.taskAgent("Gemini"), "invalid_request", "unknown agent");
      same(m.taskAgent("auto"), null, "automatic agent");

      const labels = [
        [{ retired_by: "x", command: { failure: "sandbox" } }, "准备已取消"],
        [
          { command: { failure: "sandbox denied" }, stored: { report_recorded: true } },
          "Agent 权限环境拒绝了操作",
        ],
        [{ command: { failure: "boom" } }, "执行遇到问题，需核对"],
        [{ command: { exited: true }, stored: {} }, "Velbrin 会话已退出，结果待核对"],
        [{ command: { exited: false, phase: "prepared", pid: null }, stored: {} }, "尚未启动"],
        [{ command: {}, stored: { native_launch_attempted: true } }, "启动未完成，需核对"],
        [{ stored: { input_phase: "Submitted" } }, "已提交，等待开工回执"],
        [{ stored: { input_phase: "odd" } }, "投递状态待核对"],
        [{ stored: { delivery: "Sent" } }, "有写入记录，消费与提交状态待核对"],
        [{ stored: {} }, "已准备，尚未投递"],
      ];
      for (const [run, label] of labels)
        same(m.runDeliveryLabel(run), label, "delivery " + JSON.stringify(run));
      const failedRuns = { r1: "原因" };
      const runStatuses = [
        [{ stored: {} }, "r1", "未能启动：原因"],
        [{ stored: {} }, "r2", "已准备，尚未投递"],
        [{ stored: { started: true } }, "r1", "已收到开工回执"],
        [{ stored: { native_launch_attempted: true } }, "r1", "已尝试启动，尚未投递"],
        [{ stored: {} }, "toString", "已准备，尚未投递"],
        [{ command: { exited: false, phase: "prepared", pid: null }, stored: {} }, "r1", "未能启动：原因"],
        [{ command: { exited: false, pid: 7 }, stored: {} }, "r1", "Velbrin 会话已启动，正在发送任务"],
      ];
      for (const [run, id, label] of runStatuses)
        same(m.runStatusLabel(run, id, failedRuns), label, "run status " + id + " " + JSON.stringify(run));
      same(
        m.runCancellable({ origin: "OwnedFreshLocalCommand", stored: { delivery: "Pending" } }),
        true,
        "cancellable run",
      );
      same(
        m.runCancellable({
          origin: "OwnedFreshLocalCommand",
          stored: { delivery: "Pending", started: true },
        }),
        false,
        "started run",
      );
      same(m.messageKind({ RunReceiptNotification: { kind: "Started" } }), "开工回执", "receipt kind");
      same(m.messageKind({ Question: {} }), "问题", "object kind");
      same(m.messageKind("Mystery"), "Mystery", "raw kind");
      same(
        m.collectionSummary({
          receipts: { committed: 2, available: true },
          messages: { committed: null, available: true },
        }),
        "原生观察：不可用；回执：新增 2；消息：已提交数量待核对；通知：已提交数量待核对，收取未完成",
        "collection summary",
      );

      same(
        m.escapeHtml(`<a href="x">'&'</a>`),
        "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;",
        "escaping",
      );
      same(m.escapeHtml(undefined), "", "absent value");
      const emptyPage = m.snapshotHtml(
        { name: "空", goals: [], tasks: [], projects: [], configuration_revision: 1, ledger_revision: 2 },
        "现在",
      );
      for (const part of [
        "<h2>工程 · 0</h2><p>尚未关联工程</p>",
        "<h2>目标 · 0</h2><p>尚无目标</p>",
        "<h2>任务 · 0</h2><p>尚无任务</p>",
        "配置版本 1 · 账本版本 2",
      ])
        if (!emptyPage.includes(part)) failures.push("empty snapshot lacks " + part);
      const orphan = m.snapshotHtml(
        {
          name: "n",
          goals: [{ id: "g", objective: "目标", acceptance: "" }],
          projects: ["p"],
          tasks: [
            {
              id: "t",
              goal_id: "gone",
              phase: "odd",
              project_id: "p",
              objective: "o",
              scope: "",
              acceptance: "",
            },
          ],
        },
        "t",
      );
      if (!orphan.includes("目标：独立任务")) failures.push("a task of a missing goal is stand-alone");
      const named = m.snapshotHtml(
        {
          name: "n",
          goals: [],
          projects: ["a-id", "b-id"],
          tasks: [{ id: "t", phase: "ready", project_id: "b-id", objective: "o", scope: "", acceptance: "" }],
        },
        "t",
        (id) => ({ "a-id": "<前端>", "b-id": "后端" })[id] ?? id,
      );
      for (const part of ["<p>&lt;前端&gt; · 后端</p>", "<p>工程：后端 · 目标：独立任务</p>"])
        if (!named.includes(part)) failures.push("named snapshot lacks " + part);
      if (named.includes("b-id")) failures.push("named snapshot shows an identifier");

      same(m.launchFailure({ launch_requested: true }), null, "requested launch");
      same(m.launchFailure({ launch_error: null }), null, "no launch error");
      same(m.launchFailure({ launch_error: "busy" }), m.errors.busy, "known launch error");
      same(m.launchFailure({ launch_error: "odd" }), "odd", "raw launch error");
      const failures_by_run = { r1: "原因" };
      const statuses = [
        [{ phase: "dispatching", latest_run: "r1" }, "未能启动", "failed", "原因"],
        [{ phase: "ready", latest_run: "r1" }, "未能启动", "failed", "原因"],
        [{ phase: "dispatching", latest_run: "r2" }, "待投递", "dispatching", ""],
        [{ phase: "executing", latest_run: "r1" }, "执行中", "executing", ""],
        [{ phase: "accepted", latest_run: "r1" }, "已验收", "accepted", ""],
        [{ phase: "dispatching" }, "待投递", "dispatching", ""],
        [{ phase: "odd", latest_run: "r1" }, "odd", "odd", ""],
      ];
      for (const [task, label, badge, note] of statuses) {
        const status = m.taskStatus(task, failures_by_run);
        same(status.label, label, "status label " + JSON.stringify(task));
        same(status.badge, badge, "status badge " + JSON.stringify(task));
        same(status.note, note, "status note " + JSON.stringify(task));
      }
      same(m.taskStatus({ phase: "ready", latest_run: "toString" }, {}).label, "待执行", "inherited name");
      if (!orphan.includes('<div class="phase">odd</div>')) failures.push("a raw phase is shown as is");
      return failures;
    });
    check(failures.length === 0, failures.join("\n"));
  },

  async answer(page) {
    const first = (await api({ action: "bootstrap" })).data.managers[0];
    await openWorkbench(page);
    await page.getByRole("button", { name: "消息 1" }).click();
    const row = page.locator(".message-row", { hasText: "which?" });
    equal(await row.locator(".badge").textContent(), "待处理", "pending question");
    await row.getByRole("button", { name: "问题" }).click();
    await page.locator("#dialog-title", { hasText: "回答问题" }).waitFor();
    await page.locator("#manager-form textarea[name=body]").fill("就用第一个");
    await page.getByRole("button", { name: "保存答复" }).click();
    await notice(page, "答复已保存，等待投递");
    await page
      .locator(".message-row", { hasText: "which?" })
      .locator(".badge", { hasText: "已处理" })
      .waitFor();
    await page.locator(".message-row", { hasText: "就用第一个" }).waitFor();
    const messages = await api({
      action: "read",
      manager_id: first.id,
      query: { view: "messages", filter: "all" },
    });
    const answer = messages.data.data.find((message) => message.direction !== "Inbox");
    check(answer && JSON.stringify(answer.body).includes("就用第一个"), "the server queued the answer");
  },

  async create(page) {
    await createOrchestratorWithApp(page);
    const form = page.locator("#manager-form");

    await newGoal(page, "支持团队登录", "团队成员都能登录");
    await notice(page, "目标已保存");
    await page.locator(".goal-card h3", { hasText: "支持团队登录" }).waitFor();

    // Linking the second catalog project: only unlinked ones are offered.
    await page.getByRole("button", { name: "工程", exact: true }).click();
    await page.getByRole("button", { name: "＋ 关联工程" }).click();
    equal(await form.locator("input[name=project_ids]").count(), 1, "only the unlinked project is offered");
    await form.getByLabel("Web").check();
    await page.getByRole("button", { name: "关联所选工程" }).click();
    await notice(page, "工程已关联");
    await page.locator(".project-card", { hasText: "Web" }).waitFor();

    // A new task starts in the project the task page filters by, and goes under the chosen goal.
    await page.getByRole("button", { name: "任务", exact: true }).click();
    await page.getByLabel("筛选工程").selectOption({ label: "Web" });
    await page.locator(".empty h3", { hasText: "还没有匹配的任务" }).waitFor();
    equal(await page.locator(".empty p").textContent(), "写一句要做的事就能创建任务。", "a linked project's empty table");
    await page.getByRole("button", { name: "＋ 新建任务" }).click();
    equal(await form.locator("select[name=project_id]").inputValue(), "Web-id", "the filtered project is chosen");
    await form.locator("textarea[name=objective]").fill("修复登录页的报错");
    await form.locator("summary", { hasText: "更多设置（可选）" }).click();
    await form.locator("select[name=goal_id]").selectOption({ label: "支持团队登录" });
    await page.getByRole("button", { name: "创建任务" }).click();
    await page.locator("table.tasks .title-button", { hasText: "修复登录页的报错" }).waitFor();
    // The automatic arrangement comes last: whatever it answers, the task stays saved and listed.
    await page.locator(".loaded", { hasText: "已保存状态" }).waitFor();
    await page.getByRole("button", { name: "目标", exact: true }).click();
    await page.locator(".goal-card", { hasText: "0 / 1 项任务已验收" }).waitFor();

    // The snapshot names the projects as the catalog does.
    await page.getByRole("button", { name: "分享快照" }).click();
    await page.locator("#editor .detail-block", { hasText: "工程名称" }).waitFor();
    const downloading = page.waitForEvent("download");
    await page.getByRole("button", { name: "下载快照" }).click();
    const chunks = [];
    for await (const chunk of await (await downloading).createReadStream()) chunks.push(chunk);
    const html = Buffer.concat(chunks).toString("utf8");
    check(html.includes("<h2>工程 · 2</h2><p>App · Web</p>"), "the snapshot lists the project names");
    check(html.includes("<p>工程：Web · 目标：支持团队登录</p>"), "the task's project by name");
    check(!html.includes("App-id") && !html.includes("Web-id"), "no project identifier on the page");
  },

  // The scenario argument names a file: creating there fails for certain, so nothing stays frozen.
  async filedirectory(page) {
    await page.goto(workbench);
    await page.locator(".welcome h1", { hasText: "给多个工程，一个工作台" }).waitFor();
    await page.getByRole("button", { name: "创建第一个 Orchestrator" }).click();
    const form = page.locator("#manager-form");
    await form.locator("input[name=name]").fill("产品研发");
    await form.locator("input[name=directory]").fill(argument);
    await page.getByRole("button", { name: "创建 Orchestrator" }).click();
    await notice(page, "Orchestrator 目录是一个文件，不是文件夹。请选择一个文件夹。");
    equal(await page.locator(".pending").count(), 0, "a certain failure leaves no banner");
    equal(
      await page.evaluate(() => sessionStorage.getItem("velbrin-manager-pending")),
      null,
      "nor a stored request",
    );
    // The form keeps what was typed; a folder path then creates the Orchestrator.
    equal(await form.locator("input[name=name]").inputValue(), "产品研发", "the name is kept");
    await form.locator("input[name=directory]").fill(argument + "-folder");
    await page.getByRole("button", { name: "创建 Orchestrator" }).click();
    await notice(page, "Orchestrator 已创建");
    await page.locator(".topbar strong", { hasText: "产品研发" }).waitFor();
  },

  async launch(page) {
    await createOrchestratorWithApp(page);
    await page.getByRole("button", { name: "＋ 新建任务" }).click();
    await page.locator("#manager-form textarea[name=objective]").fill("修复登录页的报错");
    await page.getByRole("button", { name: "创建任务" }).click();
    // No desktop session host runs beside this web host, so the launch fails for real.
    await notice(page, "任务未能启动：" + texts.hostUnavailable);
    const shown = async (where) => {
      const row = page.locator("table.tasks tbody tr", { hasText: "修复登录页的报错" });
      await row.locator(".badge.failed", { hasText: "未能启动" }).waitFor();
      equal(await row.locator(".status-note").textContent(), texts.hostUnavailable, where + ": the reason");
      equal(await row.locator(".badge", { hasText: "待投递" }).count(), 0, where + ": no waiting badge");
    };
    await shown("overview");
    const first = (await api({ action: "bootstrap" })).data.managers[0];
    const tasks = await api({ action: "read", manager_id: first.id, query: { view: "tasks", page: { limit: 32 } } });
    equal(tasks.data.data[0].phase, "dispatching", "the ledger keeps the run prepared");
    await page.getByRole("button", { name: "任务", exact: true }).click();
    await shown("tasks page");
    await page.reload();
    await page.getByRole("button", { name: "工作台", exact: true }).click();
    await shown("after a reload");
    // The task's own dialog and its run's record say the same.
    await page.locator("table.tasks tbody tr button.title-button", { hasText: "修复登录页的报错" }).click();
    await page.locator("#editor", { hasText: "未能启动 · 修订" }).waitFor();
    await page.getByRole("button", { name: "查看执行记录" }).click();
    await page.locator("#editor .detail-block", { hasText: "未能启动：" + texts.hostUnavailable }).waitFor();
    equal(await page.locator("#editor", { hasText: "尚未启动" }).count(), 0, "run dialog: not waiting");
  },
};

// The creation form, filled in: an Orchestrator "产品研发" in the scenario's folder, linked to App.
async function createOrchestratorWithApp(page) {
  await page.goto(workbench);
  await page.locator(".welcome h1", { hasText: "给多个工程，一个工作台" }).waitFor();
  await page.getByRole("button", { name: "创建第一个 Orchestrator" }).click();
  const form = page.locator("#manager-form");
  await form.locator("input[name=name]").fill("产品研发");
  await form.locator("input[name=directory]").fill(argument);
  await form.getByLabel("App").check();
  await page.getByRole("button", { name: "创建 Orchestrator" }).click();
  await notice(page, "Orchestrator 已创建");
  await page.locator(".topbar strong", { hasText: "产品研发" }).waitFor();
  await page.locator(".project-card", { hasText: "App" }).waitFor();
}

const context = await chromium.launchPersistentContext(profile, {
  executablePath: "/usr/bin/chromium",
  headless: true,
  acceptDownloads: true,
  args: [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
  ],
});
context.setDefaultTimeout(TIMEOUT_MS);
const page = context.pages()[0] ?? (await context.newPage());
const problems = [];
page.on("pageerror", (error) => problems.push("page error: " + error.message));
page.on("console", (message) => {
  // Refused answers are logged by the browser itself; anything else (a CSP refusal included) is a fault.
  if (message.type() === "error" && !message.text().startsWith("Failed to load resource"))
    problems.push("console error: " + message.text());
});
try {
  await scenarios[scenario](page);
  check(problems.length === 0, problems.join("\n"));
} catch (error) {
  console.error(`[${scenario}] ${error.stack ?? error}`);
  if (problems.length) console.error(problems.join("\n"));
  process.exitCode = 1;
} finally {
  await context.close();
}
