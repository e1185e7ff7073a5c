// The agent bridge under the official MCP client: nothing is sent before the initialize exchange,
// a response the client sends (as a client may, answering a request it thinks it got) is not
// answered, and two reads of one turn are both carried out.
// Usage: node agent_bridge_session.mjs <server command> <server arguments...>
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

import { RecordingTransport } from "./recording_transport.mjs";

const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
};

const [command, ...args] = process.argv.slice(2);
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
const read = { capability_id: "workspace", path_relative: "notes.txt", max_bytes: 6, timeout_ms: 5000 };
const reads = await Promise.all([
  client.callTool({ name: "agent_bridge_read_file", arguments: read }),
  client.callTool({ name: "agent_bridge_read_file", arguments: read }),
]);
for (const [n, result] of reads.entries())
  check(
    result.isError === false && result.structuredContent?.content_base64 === Buffer.from("bridge").toString("base64"),
    `read ${n + 1} of one turn: ${JSON.stringify(result)}`,
  );
const errors = transport.received.filter((message) => "error" in message);
check(errors.length === 0, `nothing answered the responses: ${JSON.stringify(errors)}`);

await client.close();
if (failures.length > 0) {
  for (const failure of failures) console.error(failure);
  process.exit(1);
}
console.log("agent bridge session: all checks passed");
