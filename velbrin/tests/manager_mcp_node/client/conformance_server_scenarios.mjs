// Runs the MCP conformance suite's server scenarios that hold for any tools server (the others need
// the suite's own fixture tools, resources and prompts) against one of the program's stdio servers.
// The suite speaks Streamable HTTP only, so the server is reached through a loopback relay.
// Usage: node conformance_server_scenarios.mjs <server command> <server arguments...>
import { spawn } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

import { modernNode } from "./modern_node.mjs";
import { startRelay } from "./stdio_http_relay.mjs";

const scenarios = ["server-initialize", "ping", "tools-list"];

const failures = [];
const [command, ...args] = process.argv.slice(2);
const suite = fileURLToPath(new URL("./node_modules/@modelcontextprotocol/conformance/dist/index.js", import.meta.url));
const relay = await startRelay(command, args);
const output = mkdtempSync(join(tmpdir(), "velbrin-conformance-"));

// Not a synchronous run: the relay answers from this process while the suite runs.
function runScenario(scenario, folder) {
  return new Promise((resolve) => {
    const child = spawn(modernNode(), [suite, "server", "--url", relay.url, "--scenario", scenario, "-o", folder]);
    let text = "";
    child.stdout.on("data", (chunk) => (text += chunk));
    child.stderr.on("data", (chunk) => (text += chunk));
    child.on("close", (status) => resolve({ status, text }));
  });
}

for (const scenario of scenarios) {
  const folder = join(output, scenario);
  const run = await runScenario(scenario, folder);
  if (run.status !== 0) failures.push(`${scenario} exit ${run.status}:\n${run.text}`);
  const [results] = readdirSync(folder);
  const checks = results === undefined ? [] : JSON.parse(readFileSync(join(folder, results, "checks.json"), "utf8"));
  if (checks.length === 0) failures.push(`${scenario} made no checks`);
  for (const check of checks) {
    if (check.status !== "SUCCESS") failures.push(`${scenario}: ${check.name} ${check.status} ${check.errorMessage}`);
  }
}

await relay.close();
rmSync(output, { recursive: true, force: true });
if (failures.length > 0) {
  for (const failure of failures) console.error(failure);
  process.exit(1);
}
console.log(`conformance server scenarios passed: ${scenarios.join(", ")}`);
