#include "share_engine/host_framing.h"

#include <fmt/format.h>

#include <limits>

namespace velbrin::share_engine {
namespace {

namespace payload = relay::payload;
namespace route = relay::route;

expected<void, std::string> send_output(session::TerminalOutputMessage& event, BrokerConnection& connection,
                                        const HostSealContext& room, RouteSequenceTable& table) {
  if (event.bytes.size() > std::numeric_limits<std::uint32_t>::max())
    return fail(std::string("PTY output exceeds the sharing frame limit"));
  const auto length = static_cast<std::uint32_t>(event.bytes.size());
  payload::TerminalOutput output{event.sequence, relay::Bytes(event.bytes.begin(), event.bytes.end())};
  return seal_host_payload(connection, table, room, route::TerminalOutput{event.sequence, length},
                           relay::SealedPayload(std::move(output)));
}

expected<void, std::string> send_resize(const session::TerminalResizeMessage& event,
                                        BrokerConnection& connection, const HostSealContext& room,
                                        RouteSequenceTable& table) {
  return seal_host_payload(
      connection, table, room, route::TerminalResize{event.sequence},
      relay::SealedPayload(payload::TerminalResize{event.sequence, event.columns, event.rows}));
}

expected<void, std::string> send_snapshot(session::TerminalSnapshotMessage& event,
                                          BrokerConnection& connection, const HostSealContext& room,
                                          RouteSequenceTable& table) {
  auto snapshot_id = relay::generate_share_id();
  if (!snapshot_id) return fail(std::string("could not generate a snapshot ID"));
  const auto& descriptor = event.descriptor;
  if (auto valid = check_snapshot_descriptor(descriptor); !valid)
    return fail(fmt::format("terminal snapshot is invalid: {}", valid.error()));
  if (event.compressed.size() != descriptor.compressed_len)
    return fail(std::string("terminal snapshot is invalid: snapshot bytes do not match their descriptor"));
  const auto chunk_count = static_cast<std::uint32_t>(
      (descriptor.compressed_len + relay::kSnapshotChunkBytes - 1) / relay::kSnapshotChunkBytes);
  const auto& client = event.client_id;

  auto sent = seal_host_payload(
      connection, table, room,
      route::SnapshotHeader{*snapshot_id, client, event.terminal_seq, descriptor.codec_version,
                            descriptor.compressed_len},
      relay::SealedPayload(payload::SnapshotHeader{*snapshot_id, event.terminal_seq, descriptor}));
  if (!sent) return sent;
  const std::span<const std::uint8_t> bytes(event.compressed.data(), event.compressed.size());
  for (std::uint32_t index = 0; index < chunk_count; ++index) {
    const auto chunk =
        bytes.subspan(std::size_t{index} * relay::kSnapshotChunkBytes)
            .first(std::min<std::size_t>(relay::kSnapshotChunkBytes,
                                         bytes.size() - std::size_t{index} * relay::kSnapshotChunkBytes));
    sent = seal_host_payload(
        connection, table, room,
        route::SnapshotChunk{*snapshot_id, client, index, static_cast<std::uint32_t>(chunk.size())},
        relay::SealedPayload(
            payload::SnapshotChunk{*snapshot_id, index, relay::Bytes(chunk.begin(), chunk.end())}));
    if (!sent) return sent;
  }
  return seal_host_payload(connection, table, room,
                           route::SnapshotComplete{*snapshot_id, client, chunk_count},
                           relay::SealedPayload(payload::SnapshotComplete{*snapshot_id, chunk_count}));
}

}  // namespace

expected<void, std::string> check_snapshot_descriptor(const relay::SnapshotDescriptor& descriptor) {
  if (descriptor.codec_version != relay::kSnapshotCodecVersion)
    return fail(std::string("snapshot codec version is unsupported"));
  if (descriptor.compressed_len == 0 || descriptor.decoded_len == 0)
    return fail(std::string("snapshot descriptor contains an empty size"));
  if (descriptor.compressed_len > relay::kMaxSnapshotCompressedBytes)
    return fail(std::string("compressed snapshot exceeds its size limit"));
  if (descriptor.decoded_len > relay::kMaxSnapshotDecodedBytes)
    return fail(std::string("decoded snapshot exceeds its size limit"));
  return {};
}

expected<void, std::string> send_host_relay_event(session::HostRelayMessage event,
                                                  BrokerConnection& connection, const HostSealContext& room,
                                                  RouteSequenceTable& table) {
  if (auto* output = std::get_if<session::TerminalOutputMessage>(&event))
    return send_output(*output, connection, room, table);
  if (auto* resize = std::get_if<session::TerminalResizeMessage>(&event))
    return send_resize(*resize, connection, room, table);
  auto& snapshot = std::get<session::TerminalSnapshotMessage>(event);
  auto sent = send_snapshot(snapshot, connection, room, table);
  relay::wipe_vector(snapshot.compressed);
  return sent;
}

}  // namespace velbrin::share_engine
