#include "tests/support/broker_client.h"

#include <fcntl.h>
#include <unistd.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <span>
#include <sstream>
#include <stdexcept>

#include "broker/frame_header.h"

namespace velbrin::broker::testing {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

tcp::endpoint loopback(std::uint16_t port) { return {asio::ip::make_address("127.0.0.1"), port}; }

}  // namespace

RunningBroker::RunningBroker(const std::function<void(BrokerConfig&)>& tweak) {
  auto listener = bind_broker_listener(*parse_socket_address("127.0.0.1:0"));
  if (!listener) throw std::runtime_error(listener.error().message);
  port_ = listener->address().port;
  // Find a free loopback port for the metrics listener.
  auto probe = bind_broker_listener(*parse_socket_address("127.0.0.1:0"));
  if (!probe) throw std::runtime_error(probe.error().message);
  metrics_port_ = probe->address().port;
  probe = BrokerListener();
  BrokerConfig config = default_broker_config();
  config.listen = listener->address();
  config.public_ws_url = "ws://" + listener->address().to_text() + "/ws";
  config.metrics_listen = SocketAddress{IpAddress::v4(127, 0, 0, 1), metrics_port_};
  if (tweak) tweak(config);
  auto [source, token] = make_broker_stop();
  stop_.emplace(std::move(source));
  thread_ = std::thread([this, listener = std::move(*listener), config, token = token]() mutable {
    result_ = serve_broker(std::move(listener), config, token);
  });
  // Ready once the metrics listener answers (bound by the broker itself, after the public one).
  // Asking the public listener would hold one of its connection slots for a moment, which tests
  // that count slots would see.
  const bool metrics = config.metrics_listen.has_value();
  const auto until = std::chrono::steady_clock::now() + 15s;
  while (std::chrono::steady_clock::now() < until) {
    try {
      if (metrics ? http_get(metrics_port_, "/metrics").status == 200
                  : http_get(port_, "/healthz").status == 204)
        return;
    } catch (...) {
    }
    if (result_) break;
    std::this_thread::sleep_for(5ms);
  }
}

RunningBroker::~RunningBroker() { stop(); }

expected<void, BrokerServeError> RunningBroker::stop() {
  if (stop_) {
    stop_->request_stop();
    stop_.reset();
  }
  if (thread_.joinable()) thread_.join();
  if (!result_) return fail(BrokerServeError{IoError{IoErrorKind::other, "not started"}, std::nullopt});
  return *result_;
}

struct WsClient::Impl {
  asio::io_context ioc;
  websocket::stream<tcp::socket> ws{ioc};
  beast::flat_buffer buffer;
  std::string pong;
  std::vector<std::uint8_t> wire;  // kept between sends
  bool broken = false;
};

WsClient::WsClient(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WsClient::~WsClient() = default;

std::unique_ptr<WsClient> WsClient::connect(std::uint16_t port, const Options& options) {
  auto impl = std::make_unique<Impl>();
  auto& socket = beast::get_lowest_layer(impl->ws);
  beast::error_code ec;
  socket.open(tcp::v4(), ec);
  if (options.receive_buffer > 0)
    socket.set_option(asio::socket_base::receive_buffer_size(options.receive_buffer), ec);
  if (!options.source.empty()) socket.bind(tcp::endpoint(asio::ip::make_address(options.source), 0), ec);
  if (ec) return nullptr;
  socket.connect(loopback(port), ec);
  if (ec) return nullptr;
  socket.set_option(tcp::no_delay(true), ec);
  impl->ws.set_option(
      websocket::stream_base::decorator([headers = options.headers](websocket::request_type& req) {
        for (const auto& [name, value] : headers) req.set(name, value);
      }));
  impl->ws.read_message_max(1 << 20);
  impl->ws.handshake("127.0.0.1", "/ws", ec);
  if (ec) return nullptr;
  auto* raw = impl.get();
  impl->ws.control_callback([raw](websocket::frame_type kind, beast::string_view payload) {
    if (kind == websocket::frame_type::pong) raw->pong = std::string(payload);
  });
  return std::unique_ptr<WsClient>(new WsClient(std::move(impl)));
}

bool WsClient::send_text(const std::string& text) {
  beast::error_code ec;
  impl_->ws.text(true);
  impl_->ws.write(asio::buffer(text), ec);
  return !ec;
}

bool WsClient::send_control(const relay::ControlWireV1& message) {
  auto text = relay::write_control_message(message);
  return text && send_text(*text);
}

bool WsClient::send_binary(const std::vector<std::uint8_t>& bytes) {
  beast::error_code ec;
  impl_->ws.binary(true);
  impl_->ws.write(asio::buffer(bytes), ec);
  return !ec;
}

bool WsClient::send_binary_together(std::span<const std::vector<std::uint8_t>> messages) {
  auto& wire = impl_->wire;
  wire.clear();
  for (const auto& message : messages) append_masked_frame(0x2, message, wire);
  beast::error_code ec;
  asio::write(beast::get_lowest_layer(impl_->ws), asio::buffer(wire), ec);
  return !ec;
}

bool WsClient::send_ping(const std::string& payload) {
  beast::error_code ec;
  impl_->ws.ping(websocket::ping_data(payload.c_str()), ec);
  return !ec;
}

WsMessage WsClient::read(std::chrono::milliseconds timeout) {
  WsMessage message;
  if (impl_->broken) return message;
  impl_->buffer.clear();
  bool done = false;
  beast::error_code result;
  impl_->ws.async_read(impl_->buffer, [&](beast::error_code ec, std::size_t) {
    done = true;
    result = ec;
  });
  impl_->ioc.restart();
  impl_->ioc.run_for(timeout);
  if (!done) {
    impl_->broken = true;
    beast::error_code ignored;
    beast::get_lowest_layer(impl_->ws).close(ignored);
    impl_->ioc.restart();
    impl_->ioc.run();
    return message;
  }
  if (result == websocket::error::closed) {
    message.kind = WsMessage::Kind::Closed;
    return message;
  }
  if (result) {
    impl_->broken = true;
    return message;
  }
  const auto data = impl_->buffer.cdata();
  const auto* bytes = static_cast<const std::uint8_t*>(data.data());
  if (impl_->ws.got_text()) {
    message.kind = WsMessage::Kind::Text;
    message.text.assign(reinterpret_cast<const char*>(bytes), data.size());
  } else {
    message.kind = WsMessage::Kind::Binary;
    message.bytes.assign(bytes, bytes + data.size());
  }
  return message;
}

WsMessage WsClient::read_blocking() {
  WsMessage message;
  if (impl_->broken) return message;
  impl_->buffer.clear();
  beast::error_code ec;
  impl_->ws.read(impl_->buffer, ec);
  if (ec) {
    message.kind = ec == websocket::error::closed ? WsMessage::Kind::Closed : WsMessage::Kind::Failed;
    return message;
  }
  message.kind = impl_->ws.got_text() ? WsMessage::Kind::Text : WsMessage::Kind::Binary;
  const auto data = impl_->buffer.cdata();
  if (message.kind == WsMessage::Kind::Binary) {
    const auto* bytes = static_cast<const std::uint8_t*>(data.data());
    message.bytes.assign(bytes, bytes + data.size());
  } else {
    message.text.assign(static_cast<const char*>(data.data()), data.size());
  }
  return message;
}

WsMessage WsClient::read_frame(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return WsMessage{};
    auto message = read(left);
    if (message.kind != WsMessage::Kind::Text) return message;
  }
}

relay::ControlWireV1 WsClient::read_control(std::chrono::milliseconds timeout) {
  auto message = read(timeout);
  if (message.kind != WsMessage::Kind::Text) {
    throw std::runtime_error("expected a control message, got kind " +
                             std::to_string(static_cast<int>(message.kind)));
  }
  auto parsed = relay::parse_control_message(message.text);
  if (!parsed) throw std::runtime_error("unparsable control message: " + message.text);
  return *parsed;
}

std::string WsClient::last_pong() const { return impl_->pong; }

void WsClient::close() {
  beast::error_code ec;
  beast::get_lowest_layer(impl_->ws).close(ec);
}

void append_masked_frame(std::uint8_t opcode, std::span<const std::uint8_t> message,
                         std::vector<std::uint8_t>& wire) {
  constexpr std::array<std::uint8_t, 4> kMask{0x3a, 0x91, 0x5c, 0xe7};
  broker::FrameHeader header;
  const std::size_t header_size = broker::encode_frame_header(opcode, message.size(), true, header);
  wire.insert(wire.end(), header.begin(), header.begin() + static_cast<std::ptrdiff_t>(header_size));
  wire.insert(wire.end(), kMask.begin(), kMask.end());
  const std::size_t start = wire.size();
  wire.resize(start + message.size());
  std::uint8_t* out = wire.data() + start;
  std::array<std::uint8_t, 8> wide_key;
  for (std::size_t i = 0; i < wide_key.size(); ++i) wide_key[i] = kMask[i % 4];
  std::uint64_t key = 0;
  std::memcpy(&key, wide_key.data(), sizeof key);
  std::size_t i = 0;
  for (; i + 8 <= message.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, message.data() + i, sizeof word);
    word ^= key;
    std::memcpy(out + i, &word, sizeof word);
  }
  for (; i < message.size(); ++i) out[i] = message[i] ^ kMask[i % 4];
}

std::string HttpReply::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (beast::iequals(key, name)) return value;
  }
  return {};
}

HttpReply http_request(std::uint16_t port, const std::string& raw_request) {
  asio::io_context ioc;
  tcp::socket socket(ioc);
  socket.connect(loopback(port));
  asio::write(socket, asio::buffer(raw_request));
  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(16 << 20);
  if (raw_request.rfind("HEAD ", 0) == 0) parser.skip(true);
  http::read(socket, buffer, parser);
  const auto& res = parser.get();
  HttpReply reply;
  reply.status = static_cast<int>(res.result_int());
  for (const auto& field : res)
    reply.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
  reply.body = res.body();
  return reply;
}

HttpReply http_get(std::uint16_t port, const std::string& target, const std::string& method) {
  return http_request(port,
                      method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

std::uint64_t metric_value(std::uint16_t metrics_port, const std::string& series) {
  const auto body = http_get(metrics_port, "/metrics").body;
  std::istringstream in(body);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > series.size() && line.compare(0, series.size(), series) == 0 &&
        line[series.size()] == ' ') {
      return std::stoull(line.substr(series.size() + 1));
    }
  }
  throw std::runtime_error("no metric " + series);
}

bool wait_for_metric(std::uint16_t metrics_port, const std::string& series, std::uint64_t at_least,
                     std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    if (metric_value(metrics_port, series) >= at_least) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

std::vector<std::uint8_t> sealed_frame(const relay::ShareId& sid, const relay::SenderRole& sender,
                                       std::uint64_t sequence, const relay::RouteMetadata& metadata,
                                       std::size_t ciphertext_len) {
  relay::SealedEnvelope envelope;
  envelope.route = relay::SealedRoute{sid, sender, static_cast<relay::SealedPayloadKind>(metadata.index()),
                                      sequence, metadata};
  envelope.ciphertext.assign(ciphertext_len, 0xA5);
  auto bytes = relay::encode_sealed_frame(envelope);
  if (!bytes) throw std::runtime_error("cannot encode sealed frame: " + bytes.error().text());
  return *bytes;
}

OpenedRoom open_room(std::uint16_t port, bool allow_input, bool bridge) {
  OpenedRoom room;
  room.host = WsClient::connect(port);
  if (!room.host) throw std::runtime_error("host cannot connect");
  if (bridge) {
    room.host->send_control(relay::control::BridgeOpen{});
  } else {
    relay::control::HostOpen open;
    open.allow_input = allow_input;
    room.host->send_control(open);
  }
  auto ok = room.host->expect<relay::control::HostOpenOk>();
  room.sid = ok.sid;
  room.token = ok.token;
  room.resume_token = ok.resume_token;
  return room;
}

std::optional<JoinedClient> join_room(std::uint16_t port, const OpenedRoom& room, bool bridge,
                                      const WsClient::Options& options) {
  JoinedClient joined;
  joined.ws = WsClient::connect(port, options);
  if (!joined.ws) return std::nullopt;
  relay::JoinFields fields;
  fields.sid = room.sid;
  fields.token = room.token;
  if (bridge) {
    joined.ws->send_control(relay::control::BridgeJoin{fields});
  } else {
    joined.ws->send_control(relay::control::Join{fields});
  }
  auto reply = joined.ws->read_control();
  if (auto* ok = std::get_if<relay::control::JoinOk>(&reply)) {
    joined.client_id = ok->client_id;
    return joined;
  }
  return std::nullopt;
}

}  // namespace velbrin::broker::testing
