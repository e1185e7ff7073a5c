// A client transport that keeps every message that went each way, so a script can check what the
// server sent besides what the client library hands back.
export class RecordingTransport {
  constructor(inner) {
    this.inner = inner;
    this.sent = [];
    this.received = [];
  }

  async start() {
    this.inner.onmessage = (message) => {
      this.received.push(message);
      this.onmessage?.(message);
    };
    this.inner.onerror = (error) => this.onerror?.(error);
    this.inner.onclose = () => this.onclose?.();
    return this.inner.start();
  }

  async send(message, options) {
    this.sent.push(message);
    return this.inner.send(message, options);
  }

  async close() {
    return this.inner.close();
  }

  // The messages received that answer the request of this id.
  answersTo(id) {
    return this.received.filter((message) => message.id === id && !("method" in message));
  }
}
