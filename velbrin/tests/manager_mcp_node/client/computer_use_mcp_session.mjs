// The computer-use server under the official MCP client: tool metadata, a long call cancelled while
// a ping is answered, a call answered during a wait, arguments refused by the tools' schemas,
// twenty thousand requests on one session, then the lifecycle rules checked line by line against a
// fresh server, which ends with its client even while it waits.
// Usage: node computer_use_mcp_session.mjs <velbrin executable>
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";

import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

import { RecordingTransport } from "./recording_transport.mjs";

const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
};
const [command] = process.argv.slice(2);
const args = ["--computer-use-mcp"];

const client = new Client({ name: "velbrin-computer-use-session", version: "1.0.0" });
const transport = new RecordingTransport(new StdioClientTransport({ command, args, stderr: "ignore" }));
await client.connect(transport);
check(client.getServerVersion()?.name === "velbrin-computer-use", "server name");
const initialized = transport.received.find((message) => message.result?.protocolVersion);
check(initialized?.result.protocolVersion === "2025-11-25", "negotiated version");

const { tools } = await client.listTools();
check(tools.length === 10, "ten tools");
for (const tool of tools) {
  check(typeof tool.title === "string" && tool.title.length > 0, `${tool.name} has a title`);
  check(typeof tool.annotations?.readOnlyHint === "boolean", `${tool.name} says whether it only looks`);
  check(typeof tool.annotations?.destructiveHint === "boolean", `${tool.name} says whether it acts`);
}
const hints = Object.fromEntries(tools.map((tool) => [tool.name, tool.annotations]));
check(hints.screenshot.readOnlyHint === true && hints.click.destructiveHint === true, "hints by tool");

// The longest wait, cancelled; meanwhile a ping is answered.
const abort = new AbortController();
const long = client.callTool({ name: "wait", arguments: { ms: 60000 } }, undefined, { signal: abort.signal });
const waitRequest = () => transport.sent.find((message) => message.params?.name === "wait");
while (waitRequest() === undefined) await new Promise((resolve) => setImmediate(resolve));
await client.ping();
abort.abort("no longer needed");
const cancelled = await long.then(
  () => false,
  () => true,
);
check(cancelled, "the client saw its call cancelled");
const cancel = transport.sent.find((message) => message.method === "notifications/cancelled");
check(cancel?.params?.requestId === waitRequest()?.id, "the cancellation names the long call");
// The worker is free again only if the cancelled wait stopped.
const quick = await client.callTool({ name: "wait", arguments: { ms: 0 } });
check(quick.isError === false && quick.content[0].text === "ok", "a call after the cancelled one");
check(transport.answersTo(waitRequest()?.id).length === 0, "the cancelled call got no answer");

// A wait holds no other call: the screen size is answered while a long wait still runs.
const waitAbort = new AbortController();
let waitEnded = false;
const waiting = client
  .callTool({ name: "wait", arguments: { ms: 8000 } }, undefined, { signal: waitAbort.signal })
  .catch(() => undefined)
  .finally(() => {
    waitEnded = true;
  });
const size = await client.callTool({ name: "screen_size", arguments: {} });
check(typeof size.isError === "boolean" && !waitEnded, "screen_size answered during a wait");
waitAbort.abort("done");
await waiting;

// Arguments the schema refuses are refused by the tool, naming the argument.
const refusals = [
  ["wait", {}, "'ms'"],
  ["click", { x: 1, y: 2, button: "nope" }, "'button'"],
  ["click", { x: 1, y: 2, count: 0 }, "'count'"],
  ["screenshot", { window_id: "abc" }, "'window_id'"],
  ["scroll", { dy: 2000000000 }, "'dy'"],
  ["wait", { ms: 86400000 }, "'ms'"],
];
for (const [name, argumentsValue, named] of refusals) {
  const refused = await client.callTool({ name, arguments: argumentsValue });
  check(
    refused.isError === true && refused.content[0].text.includes(named),
    `${name} ${JSON.stringify(argumentsValue)} refused naming ${named}: ${JSON.stringify(refused)}`,
  );
}

let answered = 0;
for (let i = 0; i < 20000; i += 1) {
  await client.ping();
  answered += 1;
}
check(answered === 20000, `answered ${answered} of 20000 pings`);
const last = await client.callTool({ name: "screen_size", arguments: {} });
check(typeof last.isError === "boolean", "a tool call after twenty thousand requests");
await client.close();

// Each case: the lines sent to a fresh server and every line it answers, in any order.
const initialize = (id, version) =>
  JSON.stringify({
    jsonrpc: "2.0",
    id,
    method: "initialize",
    params: { protocolVersion: version, capabilities: {}, clientInfo: { name: "t", version: "1" } },
  });
const ready = JSON.stringify({ jsonrpc: "2.0", method: "notifications/initialized" });
const notReady = (id) => ({ error: { code: -32002, message: "Server not initialized" }, id, jsonrpc: "2.0" });
const lifecycle = [
  ["ping before initialize", [`{"jsonrpc":"2.0","id":1,"method":"ping"}`], [{ id: 1, jsonrpc: "2.0", result: {} }]],
  ["tools before initialize", [`{"jsonrpc":"2.0","id":2,"method":"tools/list"}`], [notReady(2)]],
  ["tools before the client is ready", [initialize(1, "2025-11-25"), `{"jsonrpc":"2.0","id":2,"method":"tools/list"}`], [null, notReady(2)]],
  ["an older version it speaks", [initialize(1, "2025-06-18")], [{ version: "2025-06-18" }]],
  ["a version it does not speak", [initialize(1, "2024-11-05")], [{ version: "2025-11-25" }]],
  [
    "one initialize",
    [initialize(1, "2025-11-25"), ready, initialize(2, "2025-11-25")],
    [null, { error: { code: -32600, message: "Session already initialized" }, id: 2, jsonrpc: "2.0" }],
  ],
  ["no jsonrpc member", [`{"id":1,"method":"ping"}`], [{ error: { code: -32600, message: "Invalid request" }, jsonrpc: "2.0" }]],
  ["an id of no kind", [`{"jsonrpc":"2.0","id":{},"method":"ping"}`], [{ error: { code: -32600, message: "Invalid request ID" }, jsonrpc: "2.0" }]],
  ["a parse error", ["{"], [{ error: { code: -32700, message: "Parse error" }, jsonrpc: "2.0" }]],
  ["a batch", [`[{"jsonrpc":"2.0","id":1,"method":"ping"}]`], [{ error: { code: -32600, message: "Invalid request" }, jsonrpc: "2.0" }]],
  ["a response", [`{"jsonrpc":"2.0","id":1,"result":{}}`, `{"jsonrpc":"2.0","id":2,"error":{"code":1,"message":"x"}}`], []],
  [
    "a wait ends with its client",
    [initialize(1, "2025-11-25"), ready, `{"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"wait","arguments":{"ms":60000}}}`],
    [null, { id: 2, jsonrpc: "2.0", result: { content: [{ text: "error: wait stopped before its end", type: "text" }], isError: true } }],
  ],
  ["an id used again", [`{"jsonrpc":"2.0","id":7,"method":"ping"}`, `{"jsonrpc":"2.0","id":7,"method":"ping"}`],
    [{ id: 7, jsonrpc: "2.0", result: {} }, { error: { code: -32600, message: "Request ID already used" }, id: 7, jsonrpc: "2.0" }]],
];

function run(lines) {
  return new Promise((resolve) => {
    const child = spawn(command, args, { stdio: ["pipe", "pipe", "ignore"] });
    const answers = [];
    createInterface({ input: child.stdout }).on("line", (line) => answers.push(JSON.parse(line)));
    // Far inside the longest wait: a server still waiting when its client has gone is a hang.
    const hung = setTimeout(() => {
      failures.push(`the server outlived its client: ${JSON.stringify(lines)}`);
      child.kill();
    }, 30000);
    child.on("close", () => {
      clearTimeout(hung);
      resolve(answers);
    });
    for (const line of lines) child.stdin.write(`${line}\n`);
    child.stdin.end();
  });
}

// An expected answer of null is the initialize result; {version} is one that agreed on it.
const matches = (answer, expected) => {
  if (expected === null) return answer.result?.serverInfo?.name === "velbrin-computer-use";
  if (expected.version) return answer.result?.protocolVersion === expected.version;
  return JSON.stringify(answer) === JSON.stringify(expected);
};
for (const [what, lines, expected] of lifecycle) {
  const answers = await run(lines);
  const left = [...answers];
  for (const want of expected) {
    const at = left.findIndex((answer) => matches(answer, want));
    if (at < 0) failures.push(`${what}: no answer like ${JSON.stringify(want)} in ${JSON.stringify(answers)}`);
    else left.splice(at, 1);
  }
  check(left.length === 0, `${what}: unexpected ${JSON.stringify(left)}`);
}

if (failures.length > 0) {
  for (const failure of failures) console.error(failure);
  process.exit(1);
}
console.log("computer-use MCP session: all checks passed");
