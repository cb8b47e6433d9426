#pragma once

class CMainFrame;

// For the whole-process benchmarks (bench/designer_floors.py): with the environment
// variable AURALIS_BENCH_REPORT set, the designer prints to standard output, each
// line with the time of the steady clock in nanoseconds,
//   "shown NS TITLE"  once the main window has been painted for the first time,
//   "reloaded NS"     when the image watcher has reloaded images changed on disk,
//   "painted NS"      after each paint of the body editor,
// and with AURALIS_BENCH_REPORT=quit it ends right after "shown". Without the
// variable nothing is installed.
void InstallBenchReport(CMainFrame& frame);

// True when AURALIS_BENCH_NO_START_PAGE is set: the empty designer then shows a plain
// pane instead of the start page, so that the benchmark can tell what the page costs.
bool BenchWithoutStartPage();
