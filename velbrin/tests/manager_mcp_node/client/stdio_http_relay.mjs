// Serves a stdio MCP server over Streamable HTTP on loopback, for clients that only speak HTTP.
// Each HTTP session gets its own server process; messages pass through unchanged either way, so
// what the client sees is what the stdio server answered.
import { randomUUID } from "node:crypto";
import { createServer } from "node:http";

import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import { StreamableHTTPServerTransport } from "@modelcontextprotocol/sdk/server/streamableHttp.js";

export async function startRelay(command, args) {
  const sessions = new Map();

  const openSession = async () => {
    const server = new StdioClientTransport({ command, args, stderr: "ignore" });
    const http = new StreamableHTTPServerTransport({
      sessionIdGenerator: randomUUID,
      onsessioninitialized: (id) => sessions.set(id, http),
    });
    server.onmessage = (message) => http.send(message).catch(() => {});
    http.onmessage = (message) => server.send(message).catch(() => {});
    // A server that ends takes its session with it rather than leaving the client to time out.
    server.onclose = () => http.close();
    http.onclose = () => {
      if (http.sessionId !== undefined) sessions.delete(http.sessionId);
      server.close();
    };
    await server.start();
    await http.start();
    return http;
  };

  const listener = createServer(async (request, response) => {
    const id = request.headers["mcp-session-id"];
    const session = id === undefined ? await openSession() : sessions.get(id);
    if (session === undefined) {
      response.writeHead(404).end();
      return;
    }
    await session.handleRequest(request, response);
    // A first request that opened no session leaves nothing to keep.
    if (id === undefined && session.sessionId === undefined) await session.close();
  });
  await new Promise((resolve) => listener.listen(0, "127.0.0.1", resolve));

  return {
    url: `http://127.0.0.1:${listener.address().port}/mcp`,
    close: async () => {
      for (const session of sessions.values()) await session.close();
      await new Promise((resolve) => listener.close(resolve));
    },
  };
}
