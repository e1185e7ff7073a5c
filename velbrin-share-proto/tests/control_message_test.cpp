#include "relay/control_message.h"

#include <gtest/gtest.h>

#include "text_helpers.h"

#include "relay/bridge_room_error.h"

namespace velbrin::relay {
namespace {

ShareId id_of(std::uint8_t fill) {
  ShareId id;
  id.bytes.fill(fill);
  return id;
}

ShareToken token_of(std::uint8_t fill) {
  std::array<std::uint8_t, 32> bytes{};
  bytes.fill(fill);
  return ShareToken(bytes);
}

const std::string kSid = id_of(1).to_text();
const std::string kTok = std::string(token_of(2).to_text().view());

std::string write(const ControlWireV1& m) {
  auto text = write_control_message(m);
  EXPECT_TRUE(text);
  return text ? *text : std::string();
}

TEST(ControlMessage, FixedTexts) {
  using namespace control;
  struct Case {
    ControlWireV1 message;
    std::string text;
  };
  const std::vector<Case> cases = {
      {Ping{}, R"({"type":"ping"})"},
      {Pong{}, R"({"type":"pong"})"},
      {BridgeOpen{{9}}, R"({"type":"bridge_open","protocol_version":9})"},
      {HostOpen{{9, true}}, R"({"type":"host_open","protocol_version":9,"allow_input":true})"},
      {Error{{ControlErrorCode::RoomClosed}}, R"({"type":"error","code":"room_closed"})"},
      {HostOpenOk{{id_of(1), token_of(2), token_of(3), 16}},
       R"({"type":"host_open_ok","sid":")" + kSid + R"(","token":")" + kTok + R"(","resume_token":")" +
           std::string(token_of(3).to_text().view()) + R"(","attachment_credit_chunks":16})"},
      {HostResume{{9, id_of(1), token_of(2), 18446744073709551615ull}},
       R"({"type":"host_resume","protocol_version":9,"sid":")" + kSid + R"(","resume_token":")" + kTok +
           R"(","last_terminal_seq":18446744073709551615})"},
      {HostResumeOk{{id_of(1), 8}},
       R"({"type":"host_resume_ok","sid":")" + kSid + R"(","attachment_credit_chunks":8})"},
      {HostRotateInvite{{id_of(1)}}, R"({"type":"host_rotate_invite","sid":")" + kSid + R"("})"},
      {HostRotateInviteOk{{id_of(1), token_of(2)}},
       R"({"type":"host_rotate_invite_ok","sid":")" + kSid + R"(","token":")" + kTok + R"("})"},
      {BridgeJoin{{9, id_of(1), token_of(2)}},
       R"({"type":"bridge_join","protocol_version":9,"sid":")" + kSid + R"(","token":")" + kTok + R"("})"},
      {Join{{9, id_of(1), token_of(2)}},
       R"({"type":"join","protocol_version":9,"sid":")" + kSid + R"(","token":")" + kTok + R"("})"},
      {Probe{{9, id_of(1), token_of(2)}},
       R"({"type":"probe","protocol_version":9,"sid":")" + kSid + R"(","token":")" + kTok + R"("})"},
      {ProbeOk{{id_of(1), false}}, R"({"type":"probe_ok","sid":")" + kSid + R"(","can_join":false})"},
      {JoinOk{{id_of(1), id_of(4), 64}}, R"({"type":"join_ok","sid":")" + kSid + R"(","client_id":")" +
                                             id_of(4).to_text() + R"(","attachment_credit_chunks":64})"},
      {ViewerJoined{{id_of(1), id_of(4)}},
       R"({"type":"viewer_joined","sid":")" + kSid + R"(","client_id":")" + id_of(4).to_text() + R"("})"},
      {ViewerLeft{{id_of(1), id_of(4)}},
       R"({"type":"viewer_left","sid":")" + kSid + R"(","client_id":")" + id_of(4).to_text() + R"("})"},
      {PresenceChanged{{id_of(1), {}}},
       R"({"type":"presence_changed","sid":")" + kSid + R"(","clients":[]})"},
      {PresenceChanged{{id_of(1), {{id_of(4), ClientPhase::Active}, {id_of(5), ClientPhase::Bootstrapping}}}},
       R"({"type":"presence_changed","sid":")" + kSid + R"(","clients":[{"client_id":")" +
           id_of(4).to_text() + R"(","phase":"active"},{"client_id":")" + id_of(5).to_text() +
           R"(","phase":"bootstrapping"}]})"},
      {HostClose{{id_of(1)}}, R"({"type":"host_close","sid":")" + kSid + R"("})"},
      {Closed{{id_of(1), CloseReason::BrokerShutdown}},
       R"({"type":"closed","sid":")" + kSid + R"(","reason":"broker_shutdown"})"},
      {AttachmentAborted{{id_of(1), id_of(4), id_of(6), AttachmentAbortReason::OpenFailed}},
       R"({"type":"attachment_aborted","sid":")" + kSid + R"(","client_id":")" + id_of(4).to_text() +
           R"(","transfer_id":")" + id_of(6).to_text() + R"(","reason":"open_failed"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(write(c.message), c.text);
    auto back = parse_control_message(c.text);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, c.message);
  }
}

TEST(ControlMessage, ReaderAcceptsOtherLayouts) {
  const ControlWireV1 join = control::Join{{9, id_of(1), token_of(2)}};
  const std::vector<std::string> texts = {
      R"({"sid":")" + kSid + R"(","token":")" + kTok + R"(","protocol_version":9,"type":"join"})",
      " {\n \"type\" : \"join\" , \"protocol_version\" :\t9 , \"sid\" : \"" + kSid + "\" , \"token\" : \"" +
          kTok + "\" }\n",
      R"({"\u0074ype":"j\u006fin","protocol_version":9,"sid":")" + kSid + R"(","token":")" + kTok + R"("})",
      R"(["join",9,")" + kSid + R"(",")" + kTok + R"("])",
  };
  for (const auto& text : texts) {
    auto m = parse_control_message(text);
    ASSERT_TRUE(m) << text << ": " << m.error().message;
    EXPECT_EQ(*m, join);
  }
  auto probe = parse_control_message(R"(["probe",9,")" + kSid + R"(",")" + kTok + R"("])");
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->index(), 9u);
  EXPECT_TRUE(parse_control_message(R"(["ping"])"));
  auto closed =
      parse_control_message(R"({"type":"closed","sid":")" + kSid + R"(","reason":{"host_stopped":null}})");
  ASSERT_TRUE(closed);
  EXPECT_EQ(std::get<control::Closed>(*closed).reason, CloseReason::HostStopped);
  EXPECT_TRUE(
      parse_control_message(R"({"type":"closed","sid":")" + kSid + R"(","reason":{"host_stopped":{}}})"));
  auto presence = parse_control_message(R"({"type":"presence_changed","sid":")" + kSid +
                                        R"(","clients":[[")" + id_of(4).to_text() + R"(","active"]]})");
  ASSERT_TRUE(presence);
  EXPECT_EQ(std::get<control::PresenceChanged>(*presence).clients.size(), 1u);
  auto max_version = parse_control_message(R"({"type":"bridge_open","protocol_version":65535})");
  ASSERT_TRUE(max_version);
  EXPECT_EQ(std::get<control::BridgeOpen>(*max_version).protocol_version, 65535);
}

TEST(ControlMessage, ReaderRefusals) {
  const std::string closed_prefix = R"({"type":"closed","sid":")" + kSid + R"(","reason":)";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"[]", "invalid length 0"},
      {"\"ping\"", "internally tagged enum ControlWireV1"},
      {"42", "internally tagged enum ControlWireV1"},
      {R"({"type":"ping","type":"ping"})", "duplicate field `type`"},
      {R"({"type":"PING"})", "unknown variant `PING`"},
      {R"({"type":" ping"})", "unknown variant"},
      {R"({"type":5})", "invalid type"},
      {R"({"protocol_version":9})", "missing field `type`"},
      {R"({"type":"ping","x":1})", "unknown field `x`"},
      {R"({"type":"bridge_open"})", "missing field `protocol_version`"},
      {R"({"type":"bridge_open","protocol_version":9,"protocol_version":9})", "duplicate field"},
      {R"({"type":"bridge_open","protocol_version":65536})", "invalid value"},
      {R"({"type":"bridge_open","protocol_version":-1})", "invalid value"},
      {R"({"type":"bridge_open","protocol_version":9.0})", "floating point"},
      {R"({"type":"bridge_open","protocol_version":9e0})", "floating point"},
      {R"({"type":"bridge_open","protocol_version":"9"})", "invalid type"},
      {R"({"type":"bridge_open","protocol_version":null})", "invalid type"},
      {R"({"type":"host_resume","protocol_version":9,"sid":")" + kSid + R"(","resume_token":")" + kTok +
           R"(","last_terminal_seq":18446744073709551616})",
       "invalid value"},
      {closed_prefix + R"({"host_stopped":1}})", "unit variant"},
      {closed_prefix + R"({}})", "expected a variant name"},
      {closed_prefix + R"(3})", "invalid type"},
      {closed_prefix + R"("Host_Stopped"})", "unknown variant"},
      {R"({"type":"error","code":"Rate_limited"})", "unknown variant"},
      {R"({"type":"error","code":"ratelimited"})", "unknown variant"},
      {R"({"type":"presence_changed","sid":")" + kSid + R"(","clients":[{"client_id":")" + kSid +
           R"(","phase":"idle"}]})",
       "unknown variant `idle`"},
      {R"({"type":"host_close","sid":")" + testing::repeated(21, 'A', "B") + R"("})",
       "identifier is not valid base64url"},
      {R"({"type":"host_close","sid":")" + kTok + R"("})", "identifier has an invalid length"},
      {R"(["probe",9,")" + kSid + R"("])", "struct JoinFields with 3 elements"},
      {R"(["host_close"])", "struct SessionFields with 1 element"},
      {R"(["probe",9,")" + kSid + R"(",")" + kTok + R"(",1])", "expected 3 elements in sequence"},
      {R"({"type":"ping"}{})", "trailing characters"},
      {R"({"type":"ping"},)", "trailing characters"},
      {"{\"type\":\"ping\"", "EOF"},
      {"{\"type\":\"pi\xffng\"}", "UTF-8"},
      {R"({"type":"p\ud800ing"})", "hex escape"},
      {std::string(129, '[') + std::string(129, ']'), "recursion limit"},
  };
  for (const auto& [text, fragment] : cases) {
    auto m = parse_control_message(text);
    ASSERT_FALSE(m) << text;
    EXPECT_EQ(m.error().kind, ControlCodecError::Kind::MalformedMessage);
    EXPECT_NE(m.error().message.find(fragment), std::string::npos) << text << " -> " << m.error().message;
  }
}

TEST(ControlMessage, SizeBoundOnBothEnds) {
  std::string text = R"({"type":"ping"})";
  text.append(kMaxControlMessageBytes - text.size(), ' ');
  EXPECT_TRUE(parse_control_message(text));
  text.push_back(' ');
  auto m = parse_control_message(text);
  ASSERT_FALSE(m);
  EXPECT_EQ(m.error().kind, ControlCodecError::Kind::MessageTooLarge);

  control::PresenceChanged big{{id_of(1), {}}};
  big.clients.assign(2000, ClientPresence{id_of(7), ClientPhase::Active});
  auto written = write_control_message(big);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().kind, ControlCodecError::Kind::MessageTooLarge);
}

TEST(ControlMessage, NestingLimitIsInclusive) {
  const std::string nested = std::string(127, '[') + std::string(127, ']');
  auto m = parse_control_message("[\"ping\"]");
  EXPECT_TRUE(m);
  // 128 levels parse as JSON but are not a control message.
  auto deep = parse_control_message("[\"ping\"," + nested + "]");
  ASSERT_FALSE(deep);
  EXPECT_EQ(deep.error().message.find("recursion"), std::string::npos);
}

TEST(ControlCodes, WireStringsAndDisplayNames) {
  EXPECT_EQ(static_cast<int>(*control_error_code_from_wire("rate_limited")), 20);
  EXPECT_EQ(display_name(ControlErrorCode::RateLimited), "RateLimited");
  EXPECT_EQ(static_cast<int>(*close_reason_from_wire("broker_shutdown")), 3);
  EXPECT_EQ(wire_name(CloseReason::BrokerShutdown), "broker_shutdown");
  EXPECT_EQ(static_cast<int>(*attachment_abort_reason_from_wire("open_failed")), 16);
  EXPECT_EQ(static_cast<int>(*client_phase_from_wire("active")), 1);
  EXPECT_FALSE(client_phase_from_wire("idle"));
  for (std::uint32_t i = 0; i < kControlErrorCodeCount; ++i) {
    auto code = static_cast<ControlErrorCode>(i);
    EXPECT_EQ(control_error_code_from_wire(wire_name(code)), code);
  }
  for (std::uint32_t i = 0; i < kAttachmentAbortReasonCount; ++i) {
    auto reason = static_cast<AttachmentAbortReason>(i);
    EXPECT_EQ(attachment_abort_reason_from_wire(wire_name(reason)), reason);
  }
}

TEST(AgentBridgeRoomErrors, Texts) {
  EXPECT_EQ(agent_bridge_room_error_text(AgentBridgeRoomError::InvalidPayload),
            "invalid Agent Bridge payload");
  EXPECT_EQ(agent_bridge_room_error_text(AgentBridgeRoomError::CapabilityNotPermitted),
            "Client capability does not permit this request");
  EXPECT_EQ(agent_bridge_room_error_text(AgentBridgeRoomError::ForeignResult),
            "result is not from the bound Client Executor");
  EXPECT_EQ(agent_bridge_room_error_text(AgentBridgeRoomError::CompletionMismatch),
            "completion differs from observed output");
  EXPECT_EQ(std::string("Agent Bridge result rejected: ") +
                std::string(agent_bridge_room_error_text(AgentBridgeRoomError::ForeignResult)),
            "Agent Bridge result rejected: result is not from the bound Client Executor");
}

}  // namespace
}  // namespace velbrin::relay
