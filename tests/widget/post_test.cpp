// Calls posted to the Qt toolkit from other threads run on its thread, in
// the order they were posted, and without the poster waiting for them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/qt/qt_toolkit.h"

namespace vesko {
namespace {

TEST(QtToolkitPost, RunsOnItsThreadInOrder) {
  QtToolkit tk(*qApp);
  constexpr int kCalls = 5000;
  std::vector<int> ran;
  std::atomic<bool> offThread{false};
  std::vector<std::thread> posters;
  for (int p = 0; p < 2; ++p) {
    posters.emplace_back([&, p] {
      for (int i = 0; i < kCalls; ++i)
        tk.post([&, p, i] {
          offThread = offThread || QThread::currentThread() != qApp->thread();
          ran.push_back(p * kCalls + i);
        });
    });
  }
  for (auto& t : posters) t.join();
  // Nothing ran while the toolkit's thread was busy joining: the posters
  // did not wait for their calls.
  EXPECT_TRUE(ran.empty());
  QElapsedTimer t;
  t.start();
  while (ran.size() < 2u * kCalls && t.elapsed() < 5000) QCoreApplication::processEvents();
  ASSERT_EQ(ran.size(), 2u * kCalls);
  EXPECT_FALSE(offThread);
  for (int p = 0; p < 2; ++p) {
    int last = -1;
    for (int v : ran)
      if (v / kCalls == p) {
        EXPECT_GT(v, last);
        last = v;
      }
  }
}

}  // namespace
}  // namespace vesko
