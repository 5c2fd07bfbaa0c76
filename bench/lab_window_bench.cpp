// The History window on a lab server's record of 10,000,000 rows, on the
// offscreen platform: from the model made on an open connection to the
// window's first complete paint, scrolled to its latest rows. The rows are
// made once, before the first run, on the benchmark's own durable cluster.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/lab_cluster.h"
#include "history/pg_handle.h"
#include "history/pg_store.h"
#include "ui/history/history_model.h"
#include "ui/history/history_window.h"

namespace {

using bench::LabCluster;
using history::pg::Connection;
using history::pg::Result;

constexpr int kRows = 10'000'000;

void Run(Connection& connection, const std::string& sql) {
  const Result result = connection.ExecuteScript(sql);
  if (!result.ok()) bench::Fail(sql + ": " + result.error()->message);
}

// A benchmark's fixture, not a record: the superuser writes the rows with
// the triggers off (session_replication_role = replica), so they have no
// audit rows and titration-lab verify would not pass on this database, and
// the fixture sets the count the server keeps itself. The secondary indexes
// are dropped for the fill and made again after it, as the schema made
// them; the uuids rise with the id so that their unique index is filled in
// order.
void FillTenMillionRows() {
  const auto started = std::chrono::steady_clock::now();
  Connection dba = Connection::Open(
      LabCluster().SocketConninfo(lab_test::TestCluster::kSuperuser, bench::kLabDatabase));
  if (!dba.ok()) bench::Fail(dba.error()->message);
  const Result indexes = dba.Execute(
      "SELECT i.indexname, i.indexdef FROM pg_indexes i"
      " WHERE i.schemaname = 'titration' AND i.tablename = 'results'"
      " AND NOT EXISTS (SELECT FROM pg_constraint c WHERE c.conname = i.indexname)");
  if (!indexes.ok()) bench::Fail(indexes.error()->message);
  std::vector<std::string> remade;
  for (int row = 0; row < indexes.rows(); ++row) {
    Run(dba, "DROP INDEX titration." + std::string(indexes.Text(row, 0)));
    remade.emplace_back(indexes.Text(row, 1));
  }
  Run(dba,
      "SET session_replication_role = replica;"
      "SET synchronous_commit = off;"
      "INSERT INTO titration.results (uuid, recorded_by, received_at, pressed_at, element,"
      " sample_mass, volume_edta, volume_x, content_hundredths, label, origin)"
      " SELECT ('00000000-0000-4000-8000-' || lpad(to_hex(g), 12, '0'))::uuid,"
      "  'bench' || (g % 8), timestamptz '2020-01-01' + g * interval '10 seconds',"
      "  timestamptz '2020-01-01' + g * interval '10 seconds' - interval '1 second',"
      "  (ARRAY['Eu', 'Sr', 'Ca', 'Mg'])[1 + g % 4], '0.' || (1000 + g % 9000),"
      "  (10 + g % 7)::text || '.' || (g % 100), (5 + g % 11)::text || '.' || (g % 10),"
      "  1000 + g % 3000, CASE WHEN g % 10 = 0 THEN 'S-' || (g % 1000) ELSE '' END, 'desktop'"
      " FROM generate_series(1, " +
          std::to_string(kRows) +
          ") g;"
          "UPDATE titration.result_counts SET all_results = " +
          std::to_string(kRows) + ", live_results = " + std::to_string(kRows));
  Run(dba, "SET maintenance_work_mem = '512MB'");
  for (const std::string& index : remade) Run(dba, index);
  Run(dba, "VACUUM (ANALYZE) titration.results");
  std::fprintf(stderr, "benchmark: %d rows made in %.0f s\n", kRows,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

QTableView* TableOf(const ui::HistoryWindow& window) {
  return window.findChild<QTableView*>("HistoryTable");
}

// An analyst's bench, its connection open as the program holds it.
void BM_OpenWindowOnTenMillionServerRows(benchmark::State& state) {
  static const bool filled = (FillTenMillionRows(), true);
  (void)filled;
  history::PgStore::Opening opening =
      history::PgStore::Open(LabCluster().SocketConninfo(bench::BenchRole(0), bench::kLabDatabase));
  if (!opening.store) {
    state.SkipWithError(opening.error ? opening.error->message.c_str() : "no connection");
    return;
  }
  const std::filesystem::path no_file = std::filesystem::temp_directory_path() / "no-record";
  for (auto _ : state) {
    ui::HistoryModel model(*opening.store);
    ui::HistoryWindow window(model, no_file);
    window.show();
    QCoreApplication::processEvents();
    window.repaint();
    if (TableOf(window)->model()->rowCount() == 0) state.SkipWithError("no rows shown");
    state.PauseTiming();
    window.close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWindowOnTenMillionServerRows)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
