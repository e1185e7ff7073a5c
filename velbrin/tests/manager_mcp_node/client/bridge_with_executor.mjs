// Starts an agent bridge MCP host and lets a client executor join it with the host's invite, then
// hands this process's standard input to the host, so a client started on this script finds the
// executor's tools from its first request. The host writes to standard output directly.
// Usage: node bridge_with_executor.mjs <workspace> <command policy> <file policy> <host command...>
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";

const invitePrefix = "[agent-bridge-mcp] Client Executor invite (bearer; keep private): ";
const connected = "[agent-bridge-mcp] Client Executor connected";

const [workspace, commandPolicy, filePolicy, command, ...args] = process.argv.slice(2);
const host = spawn(command, args, { stdio: ["pipe", "inherit", "pipe"] });
let executor;

createInterface({ input: host.stderr }).on("line", (line) => {
  console.error(line);
  if (line.startsWith(invitePrefix)) {
    executor = spawn(
      command,
      [
        ...["--agent-bridge-executor", "-", "--agent-bridge-workspace", workspace],
        ...["--agent-bridge-command-policy", commandPolicy, "--agent-bridge-file-policy", filePolicy],
        "--agent-bridge-loopback",
      ],
      { stdio: ["pipe", "ignore", "inherit"] },
    );
    executor.stdin.end(`${line.slice(invitePrefix.length)}\n`);
  } else if (line === connected) {
    process.stdin.pipe(host.stdin);
  }
});

// The executor ends with the host's room.
host.on("close", (status) => {
  if (executor?.exitCode === null) executor.on("close", () => process.exit(status ?? 1));
  else process.exit(status ?? 1);
});
