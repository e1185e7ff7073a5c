// A call of a tool the server does not offer is an invalid call: the official MCP client gets the
// JSON-RPC error -32602, not a tool result, and the session goes on.
// Usage: node unknown_tool_session.mjs <server command> <server arguments...>
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
};

const [command, ...args] = process.argv.slice(2);
const client = new Client({ name: "velbrin-unknown-tool", version: "1.0.0" });
await client.connect(new StdioClientTransport({ command, args, stderr: "inherit" }));
const { tools } = await client.listTools();
check(tools.length > 0, "the server lists its tools");
for (const name of ["no_such_tool", tools[0]?.name.toUpperCase() ?? "X"]) {
  const outcome = await client.callTool({ name, arguments: {} }).then(
    (result) => ({ result }),
    (error) => ({ error }),
  );
  check(outcome.error?.code === -32602, `${name}: ${JSON.stringify(outcome.result ?? outcome.error?.message)}`);
}
await client.ping();
await client.close();
if (failures.length > 0) {
  for (const failure of failures) console.error(failure);
  process.exit(1);
}
console.log("unknown tool: an invalid call");
