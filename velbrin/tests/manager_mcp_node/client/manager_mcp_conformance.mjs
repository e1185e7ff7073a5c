// Drives a Manager planning MCP server with the official MCP client: handshake, tool list,
// argument schemas compiled and checked, and every tool called with valid and invalid arguments.
// Usage: node manager_mcp_conformance.mjs <server executable> <server arguments...>
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import Ajv2020 from "ajv/dist/2020.js";

const failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
};

const [command, ...args] = process.argv.slice(2);
const client = new Client({ name: "velbrin-conformance", version: "1.0.0" });
await client.connect(new StdioClientTransport({ command, args, stderr: "inherit" }));
check(client.getServerVersion()?.name === "velbrin-manager-planning", "server name");
check(typeof client.getInstructions() === "string", "instructions");
check(client.getServerCapabilities()?.tools !== undefined, "tools capability");

const { tools } = await client.listTools();
check(
  JSON.stringify(tools.map((tool) => tool.name)) ===
    JSON.stringify(["manager_read", "manager_resolve", "manager_plan", "manager_request"]),
  "tool names in order",
);

// Hosted model interfaces refuse a tool schema that is not an object at the top.
for (const tool of tools) {
  const schema = tool.inputSchema;
  check(schema.type === "object", `${tool.name} schema is an object`);
  for (const keyword of ["oneOf", "anyOf", "allOf", "not", "enum"])
    check(!(keyword in schema), `${tool.name} schema has ${keyword} at the top`);
}

const ajv = new Ajv2020({ strict: true, allErrors: true });
const schemas = {};
for (const tool of tools) {
  try {
    schemas[tool.name] = ajv.compile(tool.inputSchema);
  } catch (error) {
    failures.push(`schema of ${tool.name} does not compile: ${error.message}`);
  }
}

const text = (result) => JSON.parse(result.content[0].text);

// Under the version the client negotiates, arguments outside the schema are the tool's own
// failure, which the model reads and corrects.
async function expectInvalid(name, argumentsValue) {
  check(!schemas[name]?.(argumentsValue), `${name} schema accepts ${JSON.stringify(argumentsValue)}`);
  try {
    const result = await client.callTool({ name, arguments: argumentsValue });
    check(result.isError === true, `${name} accepted ${JSON.stringify(argumentsValue)}`);
    check(text(result).error === "invalid_arguments", `${name} refusal ${JSON.stringify(result)}`);
  } catch (error) {
    failures.push(`${name} answered ${JSON.stringify(argumentsValue)} with ${error}`);
  }
}

async function expectCall(name, argumentsValue, isError) {
  check(schemas[name]?.(argumentsValue), `${name} schema refuses ${JSON.stringify(argumentsValue)}`);
  const result = await client.callTool({ name, arguments: argumentsValue });
  check(result.isError === isError, `${name} isError for ${JSON.stringify(argumentsValue)}: ${JSON.stringify(result)}`);
  return text(result);
}

const overview = await expectCall("manager_read", { view: "overview" }, false);
check(overview.view_version === 1 && overview.next_cursor === null, "overview document");
const revisions = {
  expected_configuration_revision: overview.config_revision,
  expected_ledger_revision: overview.ledger_revision,
};
await expectCall("manager_read", { view: "goal", goal_id: "missing" }, true);
await expectInvalid("manager_read", { view: "nothing" });
await expectInvalid("manager_read", { view: "overview", extra: 1 });
await expectCall("manager_read", { view: "goals", page: { limit: 2 } }, false);
await expectCall("manager_read", { view: "messages", filter: "pending_inbox" }, false);

const goal = { kind: "create_goal", goal_id: "g-1", objective: "Ship it", acceptance: "It ships" };
const plan = await expectCall("manager_plan", { planning_id: "plan-1", ...revisions, operations: [goal] }, false);
check(plan.historical === false && plan.planning_id === "plan-1", "plan result");
await expectInvalid("manager_plan", { planning_id: "plan-2", ...revisions, operations: [goal], note: "x" });

const after = await expectCall("manager_read", { view: "overview" }, false);
const current = {
  expected_configuration_revision: after.config_revision,
  expected_ledger_revision: after.ledger_revision,
};
const request = await expectCall(
  "manager_request",
  {
    request_id: "ask-1",
    ...current,
    message: { kind: "follow_up", task_id: "t", task_revision: 1, run: null, body: "Any news?" },
  },
  false,
);
check(request.message?.id === "manager-request-message:ask-1", "request message id");
await expectInvalid("manager_request", {
  request_id: "ask-2",
  ...current,
  message: { kind: "cancel_request", run: null, body: "stop" },
});

const unknown = { id: "nope", sequence: 1, attribution: { task_id: "t", task_revision: 1, run: null } };
const resolved = await expectCall("manager_resolve", { processing_id: "r-1", ...current, messages: [unknown] }, true);
check(typeof resolved.error === "string", "resolve refusal code");
await expectInvalid("manager_resolve", { processing_id: "r-2", ...current });

await client.close();
if (failures.length > 0) {
  for (const failure of failures) console.error(failure);
  process.exit(1);
}
console.log("manager MCP conformance: all checks passed");
