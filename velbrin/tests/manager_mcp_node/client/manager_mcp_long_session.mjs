// A long session of the Manager planning server under the official MCP client: twenty thousand
// requests on one connection, then a schema-valid call of some 200 KB.
// Usage: node manager_mcp_long_session.mjs <server executable> <server arguments...>
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import Ajv2020 from "ajv/dist/2020.js";

import { RecordingTransport } from "./recording_transport.mjs";

const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
};

const [command, ...args] = process.argv.slice(2);
const client = new Client({ name: "velbrin-long-session", version: "1.0.0" });
const transport = new RecordingTransport(new StdioClientTransport({ command, args, stderr: "inherit" }));
await client.connect(transport);
const initialized = transport.received.find((message) => message.result?.protocolVersion);
check(initialized?.result.protocolVersion === "2025-11-25", "negotiated version");

const text = (result) => JSON.parse(result.content[0].text);
let answered = 0;
for (let i = 0; i < 20000; i += 1) {
  if (i % 500 === 0) {
    const overview = await client.callTool({ name: "manager_read", arguments: { view: "overview" } });
    if (overview.isError === false && text(overview).view_version === 1) answered += 1;
  } else {
    await client.ping();
    answered += 1;
  }
}
check(answered === 20000, `answered ${answered} of 20000 requests`);

const overview = text(await client.callTool({ name: "manager_read", arguments: { view: "overview" } }));
const { tools } = await client.listTools();
const planSchema = new Ajv2020({ strict: true }).compile(tools.find((tool) => tool.name === "manager_plan").inputSchema);
// Four goals whose texts are each at the schema's 65,536-character bound: past the 512 KiB of a
// result, yet a plan the schema admits.
const goal = (n) => ({
  kind: "create_goal",
  goal_id: `g-${n}`,
  objective: `${n} `.padEnd(65536, "objective "),
  acceptance: `${n} `.padEnd(65536, "acceptance "),
});
const plan = {
  planning_id: "plan-large",
  expected_configuration_revision: overview.config_revision,
  expected_ledger_revision: overview.ledger_revision,
  operations: [goal(1), goal(2), goal(3), goal(4)],
};
check(planSchema(plan), "the large plan is schema-valid");
check(JSON.stringify(plan).length > 524288, "the large plan is over 512 KiB");
const saved = await client.callTool({ name: "manager_plan", arguments: plan });
check(saved.isError === false && text(saved).planning_id === "plan-large", `large plan: ${JSON.stringify(saved).slice(0, 300)}`);
const read = text(await client.callTool({ name: "manager_read", arguments: { view: "goal", goal_id: "g-2" } }));
check(JSON.stringify(read).includes("2 acceptance acceptance"), "the large goal reads back");
await client.ping();

await client.close();
if (failures.length > 0) {
  for (const failure of failures) console.error(failure);
  process.exit(1);
}
console.log("manager MCP long session: all checks passed");
