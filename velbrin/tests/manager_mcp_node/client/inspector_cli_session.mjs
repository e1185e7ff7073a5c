// Drives one of the program's stdio MCP servers with the MCP Inspector's command-line client: the
// handshake in two protocol eras, the tool list under the Inspector's strict schema checks, a harmless call, a call the
// tool refuses and a burst of concurrent calls. The Inspector starts a fresh server for each.
// Usage: node inspector_cli_session.mjs <server command> <server arguments...>
import { spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

import { modernNode } from "./modern_node.mjs";

const parsed = (text) => {
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
};
const textOf = (result) => result?.content?.[0]?.text ?? "";
const overviewRead = {
  tool: "manager_read",
  arguments: { view: "overview" },
  answered: (result) => parsed(textOf(result))?.view_version === 1,
};
const refusedRead = {
  tool: "manager_read",
  arguments: { view: "nothing" },
  answered: (result) => parsed(textOf(result))?.error === "invalid_arguments",
};
// What each server mode offers, by the mode's argument.
const profiles = {
  "--computer-use-mcp": {
    server: "velbrin-computer-use",
    tools: [
      "screenshot",
      "screen_size",
      "list_windows",
      "foreground_window",
      "move_mouse",
      "click",
      "scroll",
      "type_text",
      "key",
      "wait",
    ],
    call: { tool: "wait", arguments: { ms: 0 }, answered: (result) => textOf(result) === "ok" },
    refused: {
      tool: "click",
      arguments: { y: 1 },
      answered: (result) => textOf(result) === "error: missing integer arg 'x'",
    },
  },
  "--manager-read-mcp": {
    server: "velbrin-manager-read",
    tools: ["manager_read"],
    call: overviewRead,
    refused: refusedRead,
  },
  "--manager-planning-mcp": {
    server: "velbrin-manager-planning",
    tools: ["manager_read", "manager_resolve", "manager_plan", "manager_request"],
    call: overviewRead,
    refused: refusedRead,
  },
  // Started through bridge_with_executor.mjs, with an executor that may run echo and read notes.txt.
  "--agent-bridge-mcp": {
    server: "velbrin-agent-bridge",
    tools: ["agent_bridge_execute", "agent_bridge_read_file"],
    call: {
      tool: "agent_bridge_read_file",
      arguments: { capability_id: "workspace", path_relative: "notes.txt", max_bytes: 6, timeout_ms: 5000 },
      answered: (result) => result?.structuredContent?.content_base64 === Buffer.from("bridge").toString("base64"),
    },
    refused: {
      tool: "agent_bridge_execute",
      arguments: { capability_id: "workspace", argv: ["touch", "made"], timeout_ms: 5000 },
      answered: (result) =>
        textOf(result) === "execution failed (CapabilityDenied): Client command is not approved by policy",
    },
  },
};

const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
};

const [command, ...args] = process.argv.slice(2);
const profile = profiles[args.find((argument) => argument in profiles)];
if (profile === undefined) throw new Error(`no server mode among ${args.join(" ")}`);

const inspector = fileURLToPath(
  new URL("./node_modules/@modelcontextprotocol/inspector/clients/launcher/build/index.js", import.meta.url),
);
const home = mkdtempSync(join(tmpdir(), "velbrin-inspector-"));
const config = join(home, "servers.json");
writeFileSync(config, JSON.stringify({ mcpServers: { "under-test": { command, args } } }));

// One Inspector run: its exit status and the JSON it printed.
function run(...options) {
  const child = spawnSync(
    modernNode(),
    [inspector, "--cli", "--config", config, "--server", "under-test", ...options, "--format", "json", "-q"],
    // A private home and secrets in memory: the user's settings and keyring are never touched.
    { env: { ...process.env, HOME: home, MCP_INSPECTOR_SECRET_STORE: "memory" }, encoding: "utf8", timeout: 120000 },
  );
  return { status: child.status, stderr: child.stderr, output: parsed(child.stdout) };
}
const callOptions = (call) => [
  ...["--method", "tools/call", "--tool-name", call.tool],
  ...["--tool-args-json", JSON.stringify(call.arguments)],
];

// The auto era first probes a newer protocol with a request before initialize; the server refuses
// it and the handshake falls back to 2025-11-25.
for (const era of ["legacy", "auto"]) {
  const initialized = run("--method", "initialize", "--protocol-era", era);
  check(initialized.status === 0, `${era} initialize exit ${initialized.status}: ${initialized.stderr}`);
  const handshake = initialized.output?.result;
  check(handshake?.serverInfo?.name === profile.server, `${era} server name ${JSON.stringify(handshake)}`);
  check(handshake?.protocolVersion === "2025-11-25", `${era} negotiated ${handshake?.protocolVersion}`);
  // Tools only: neither resources nor prompts are offered.
  check(JSON.stringify(Object.keys(handshake?.capabilities ?? {})) === '["tools"]', `${era} capabilities`);
}

const listed = run("--method", "tools/list", "--strict");
check(listed.status === 0, `strict tool list exit ${listed.status}: ${listed.stderr}`);
const tools = listed.output?.result?.tools ?? [];
check(JSON.stringify(tools.map((tool) => tool.name)) === JSON.stringify(profile.tools), "tool names in order");

const called = run(...callOptions(profile.call));
check(called.status === 0, `${profile.call.tool} exit ${called.status}: ${called.stderr}`);
check(called.output?.result?.isError === false, `${profile.call.tool} result ${JSON.stringify(called.output)}`);
check(profile.call.answered(called.output?.result), `${profile.call.tool} answer`);

// A refusal is the tool's own result, which the Inspector reports with its tool-error status.
const refused = run(...callOptions(profile.refused));
check(refused.status === 5, `refused ${profile.refused.tool} exit ${refused.status}: ${refused.stderr}`);
check(refused.output?.result?.isError === true, `refused ${profile.refused.tool} ${JSON.stringify(refused.output)}`);
check(profile.refused.answered(refused.output?.result), `${profile.refused.tool} refusal text`);

const requests = 200;
const concurrency = `${profile.concurrency ?? 8}`;
const load = run(...callOptions(profile.call), "--load", "--load-requests", `${requests}`, "--load-concurrency", concurrency);
check(load.status === 0, `load exit ${load.status}: ${load.stderr}`);
const summary = load.output?.result;
check(summary?.requests === requests && summary?.ok === requests, `load answered ${JSON.stringify(summary)}`);
check(summary?.errors === 0 && summary?.toolErrors === 0, `load errors ${JSON.stringify(summary?.errorMessages)}`);

rmSync(home, { recursive: true, force: true });
if (failures.length > 0) {
  for (const failure of failures) console.error(failure);
  process.exit(1);
}
console.log(`Inspector CLI against ${profile.server}: all checks passed`);
