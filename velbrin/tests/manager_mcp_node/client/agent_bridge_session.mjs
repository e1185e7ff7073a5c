// The agent bridge under the official MCP client: nothing is sent before the initialize exchange,
// a response the client sends (as a client may, answering a request it thinks it got) is not
// answered, two reads sent at once are carried out side by side (the held file is let go only once
// the other has been read) and both come back, ten reads of one turn are all answered, and a
// command the client gives up is stopped with its process group while the next call is answered at
// once.
// Usage: node agent_bridge_session.mjs <workspace> <server command> <server arguments...>
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { setTimeout as sleep } from "node:timers/promises";

import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

import { RecordingTransport } from "./recording_transport.mjs";

const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
};

const [workspace, command, ...args] = process.argv.slice(2);
const client = new Client({ name: "velbrin-agent-bridge-session", version: "1.0.0" });
const transport = new RecordingTransport(new StdioClientTransport({ command, args, stderr: "inherit" }));
await client.connect(transport);
const initialize = transport.sent.find((message) => message.method === "initialize");
check(
  transport.received[0]?.id === initialize?.id && "result" in transport.received[0],
  `the first message is the initialize answer: ${JSON.stringify(transport.received[0])}`,
);

await transport.send({ jsonrpc: "2.0", id: 900, result: {} });
await transport.send({ jsonrpc: "2.0", id: "elsewhere", error: { code: -32601, message: "Method not found" } });
await client.ping();
const { tools } = await client.listTools();
check(tools.length === 2, `the executor's tools: ${JSON.stringify(tools.map((tool) => tool.name))}`);
const read = (path) => ({ capability_id: "workspace", path_relative: path, max_bytes: 10, timeout_ms: 5000 });
const reads = await Promise.allSettled(
  ["held/slow.txt", "held/fast.txt"].map((path) =>
    client.callTool({ name: "agent_bridge_read_file", arguments: read(path) }, undefined, { timeout: 20000 }),
  ),
);
const contents = ["held", "quick"];
for (const [n, settled] of reads.entries())
  check(
    settled.status === "fulfilled" &&
      settled.value.isError === false &&
      settled.value.structuredContent?.content_base64 === Buffer.from(contents[n]).toString("base64"),
    `read ${n + 1} of one turn: ${JSON.stringify(settled)}`,
  );
// A client runs up to ten reads of one turn at once: every one is answered.
const turn = await Promise.allSettled(
  Array.from({ length: 10 }, () =>
    client.callTool(
      { name: "agent_bridge_read_file", arguments: { ...read("notes.txt"), max_bytes: 100 } },
      undefined,
      { timeout: 20000 },
    ),
  ),
);
for (const [n, settled] of turn.entries())
  check(
    settled.status === "fulfilled" &&
      settled.value.isError === false &&
      settled.value.structuredContent?.content_base64 === Buffer.from("bridge notes").toString("base64"),
    `read ${n + 1} of a turn of ten: ${JSON.stringify(settled)}`,
  );
// The command writes its process id, then sleeps far longer than this session waits.
const pidFile = join(workspace, "command.pid");
const readPid = () => {
  try {
    return Number.parseInt(readFileSync(pidFile, "utf8"), 10) || 0;
  } catch {
    return 0;
  }
};
const giveUp = new AbortController();
const long = client.callTool(
  {
    name: "agent_bridge_execute",
    arguments: {
      capability_id: "workspace",
      argv: ["sh", "-c", "echo $$ > command.pid; exec sleep 60"],
      timeout_ms: 120000,
    },
  },
  undefined,
  { signal: giveUp.signal, timeout: 120000 },
);
const longOutcome = long.then(
  () => "answered",
  () => "given up",
);
let pid = 0;
for (let i = 0; i < 1000 && pid === 0; ++i) {
  pid = readPid();
  if (pid === 0) await sleep(20);
}
check(pid > 0, "the long command started");
giveUp.abort("the user gave up");
check((await longOutcome) === "given up", "the client gave the command up");
const echoed = await client.callTool(
  {
    name: "agent_bridge_execute",
    arguments: { capability_id: "workspace", argv: ["echo", "approved"], timeout_ms: 5000 },
  },
  undefined,
  { timeout: 20000 },
);
check(echoed.isError === false, `the next call is answered: ${JSON.stringify(echoed)}`);
let groupGone = false;
try {
  process.kill(-pid, 0);
} catch (error) {
  groupGone = error.code === "ESRCH";
}
check(groupGone, `the given-up command's process group ${pid} is gone`);
const cancelled = transport.sent.find((message) => message.method === "notifications/cancelled");
check(cancelled !== undefined, "the client sent its cancellation");
const answeredCancelled = transport.received.filter(
  (message) => cancelled && message.id === cancelled.params.requestId,
);
check(answeredCancelled.length === 0, `nothing answered the cancelled call: ${JSON.stringify(answeredCancelled)}`);

const errors = transport.received.filter((message) => "error" in message);
check(errors.length === 0, `nothing answered the responses: ${JSON.stringify(errors)}`);

await client.close();
if (failures.length > 0) {
  for (const failure of failures) console.error(failure);
  process.exit(1);
}
console.log("agent bridge session: all checks passed");
