// Read and write rates of a Manager record's ledger of about 16 MiB, the size bound of every
// Manager file, so that the per-commit cost of a whole-file rewrite is known. nlohmann's DOM
// parse of the same text is the peer rate.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "manager_json/json_codec.h"
#include "manager_records/ledger_records.h"

namespace {

using namespace velbrin;
using namespace velbrin::manager;

LedgerSnapshot make_ledger(std::size_t target_bytes) {
  LedgerSnapshot ledger;
  const RunRef run{"manager-run-1766000000000000000-4242-17", 3, "launch-1766000000000000000-4242-18"};
  const TaskSpec spec{"Implement the \"strict\" reader\nand its tests",
                      "velbrin-platform/src/manager_json only",
                      "ctest passes; fuzzing finds nothing\tin 10 minutes"};
  std::size_t bytes = 0;
  std::uint64_t n = 0;
  while (bytes < target_bytes) {
    DecisionRequest decision{
        "event-" + std::to_string(n), "operation-" + std::to_string(n), n, "because the plan says so", {}};
    decision.changes.push_back(
        change::CreateTask{"task-" + std::to_string(n), std::nullopt, "project-a", spec});
    decision.changes.push_back(change::NativeCommand{run, native_command::Result{"report text é", false}});
    decision.changes.push_back(change::RecordDelivery{run.run_id, DeliveryState::Sent});
    decision.changes.push_back(change::ConfirmReceiptLocation{
        run, LocalDirectoryIdentity{"/home/user/work", UnixDirectoryObject{64769, n}}});
    bytes += manager_json::to_json_string(decision)->size() + 1;
    ledger.decisions.push_back(std::move(decision));
    ++n;
  }
  return ledger;
}

const LedgerSnapshot& ledger() {
  static const LedgerSnapshot value = make_ledger(16'000'000);
  return value;
}

const std::string& ledger_text() {
  static const std::string text = *manager_json::to_json_string(ledger());
  return text;
}

void write_capped(benchmark::State& state) {
  for (auto _ : state) {
    os::LimitedBuffer buffer{.cap = manager_json::kManagerFileLimit};
    if (!manager_json::write_capped(buffer, ledger())) state.SkipWithError("write failed");
    benchmark::DoNotOptimize(buffer.content.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ledger_text().size()));
}

void read_text(benchmark::State& state) {
  for (auto _ : state) {
    auto read = manager_json::read_document<LedgerSnapshot>(ledger_text());
    if (!read) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ledger_text().size()));
}

void read_buffered(benchmark::State& state) {
  for (auto _ : state) {
    auto value = manager_json::parse_document(ledger_text());
    if (!value) state.SkipWithError("parse failed");
    auto read = manager_json::Json<LedgerSnapshot>::read_content(*value);
    if (!read) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ledger_text().size()));
}

void peer_nlohmann_parse(benchmark::State& state) {
  for (auto _ : state) {
    auto value = nlohmann::json::parse(ledger_text());
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ledger_text().size()));
}

BENCHMARK(write_capped)->Unit(benchmark::kMillisecond);
BENCHMARK(read_text)->Unit(benchmark::kMillisecond);
BENCHMARK(read_buffered)->Unit(benchmark::kMillisecond);
BENCHMARK(peer_nlohmann_parse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
