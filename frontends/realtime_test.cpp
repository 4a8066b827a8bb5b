// SPDX-License-Identifier: MIT
// The real-time loop's wake-ups, on a fake display with a fake clock: it
// sleeps exactly until the program's deadline, until input comes, until
// the frame slot of a change not yet shown, until a blink phase changes,
// and until a wake source is due; and never presents more than one frame
// a slot.
#include "frontends/realtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontends/machine_setup.h"

namespace pav {
namespace {

struct FakeDisplay {
  double now = 100.0;            // the clock the loop reads
  double inputAt = kNever;       // a key comes then
  std::vector<double> sleeps;    // what the loop asked for
  std::vector<double> writes;    // when frames were written
  ScreenLook shown;
  bool any = false;
  std::vector<int> wakeFds;            // what Sleep also wakes for
  std::vector<std::string> statuses;   // the status lines shown
  std::vector<std::string> waits;  // "input", "time" as a wait begins, "end" as it ends
  std::vector<double> turns;       // when the display was given its turn
  std::vector<double> offers;      // when the loop offered a frame
  bool wantsFrame = false;         // the display lost what it showed
  std::vector<double> bells;       // when the display's bell rang
  double late = 0;                 // every sleep ends this much after it was due
  double childTakes = 0;           // a child program takes this long, ...
  double childRan = 0;             // ... and ran this long on its own clock (0: says nothing)
};

class FakeBackend : public DisplayBackend {
 public:
  explicit FakeBackend(FakeDisplay& d) : d_(d) {}
  Presented Present(const ScreenLook& look, const ScreenPhase& phase, bool mayWrite) override {
    d_.offers.push_back(d_.now);
    d_.wantsFrame = false;
    ScreenLook frame = look;
    for (CellLook& c : frame.cells) c = InPhase(c, phase.blinkOn);
    Presented p;
    p.blinks = look.anyBlink;
    if (d_.any && frame == d_.shown) return p;
    if (!mayWrite) {
      p.pending = true;
      return p;
    }
    d_.shown = frame;
    d_.any = true;
    d_.writes.push_back(d_.now);
    p.wrote = true;
    return p;
  }
  void Sleep(double seconds) override {
    d_.sleeps.push_back(seconds);
    if (d_.inputAt <= d_.now + seconds) {
      d_.now = std::max(d_.now, d_.inputAt);
    } else if (std::isinf(seconds)) {
      throw std::runtime_error("the loop would sleep for ever");
    } else {
      // Sleeping takes at least the time asked for, to the microsecond.
      d_.now = std::ceil((d_.now + seconds + d_.late) * 1e6) / 1e6;
    }
  }
  bool TakeInput(Machine& m) override {
    if (d_.now < d_.inputAt) return false;
    d_.inputAt = kNever;
    PushKey(m, 0x1E, 'a');
    return true;
  }
  void WaitBegins(bool forInput) override { d_.waits.push_back(forInput ? "input" : "time"); }
  void WaitEnds() override { d_.waits.push_back("end"); }
  void GiveTurn() override { d_.turns.push_back(d_.now); }
  int RunChild(Machine& m, const ChildCommand&, const std::function<void()>&) override {
    d_.now += d_.childTakes;
    m.cycles += uint64_t(d_.childRan * double(kPitHz));  // as EndChild moves it for a child of ours
    return 0;
  }
  bool WantsFrame() const override { return d_.wantsFrame; }
  void WakeOn(int fd) override { d_.wakeFds.push_back(fd); }
  void ShowStatus(const std::string& text) override { d_.statuses.push_back(text); }
  void Bell() override { d_.bells.push_back(d_.now); }

 private:
  FakeDisplay& d_;
};

// Due at 0.25 s of the loop, when it has only a status to show ("gone");
// due again at 0.5 s, when it asks for a restart.
class FakeSource : public WakeSource {
 public:
  int Fd() const override { return 7; }
  double DueAt() const override { return dueAt_; }
  bool Service(double now, std::string& status) override {
    if (now < dueAt_) return false;
    if (status.empty()) {
      status = "gone";
      dueAt_ = 0.5;
      return false;
    }
    status.clear();
    dueAt_ = kNever;
    return true;
  }

 private:
  double dueAt_ = 0.25;
};

struct Loop {
  FakeDisplay display;
  Machine m;
  RealTimeHost host{std::make_unique<FakeBackend>(display), nullptr, nullptr, [this] { return display.now; }};
  Loop() {
    ResetMachine(m, AdapterKind::Vga);
    m.host = &host;
  }
  uint64_t In(double seconds) const { return m.cycles + uint64_t(seconds * double(kPitHz)); }
  void Put(int cell, uint8_t ch, uint8_t attr) {
    m.video[size_t(2 * cell)] = ch;
    m.video[size_t(2 * cell + 1)] = attr;
  }
};

TEST(RealTimeLoop, SleepsUntilTheDeadlineOfATimeWait) {
  Loop l;
  HostWaitUntil(l.m, l.In(0.5));
  ASSERT_EQ(l.display.sleeps.size(), 1u);
  EXPECT_NEAR(l.display.sleeps[0], 0.5, 1e-6);
  EXPECT_NEAR(l.display.now, 100.5, 1e-6);
  EXPECT_EQ(l.display.writes.size(), 1u) << "the first frame, and nothing changed since";
}

TEST(RealTimeLoop, AnInputWaitSleepsUntilInputComes) {
  Loop l;
  l.display.inputAt = 101.25;
  WaitRequest w;
  w.forInput = true;
  l.host.Wait(l.m, w);
  ASSERT_EQ(l.display.sleeps.size(), 1u);
  EXPECT_TRUE(std::isinf(l.display.sleeps[0])) << "nothing else to wake for";
  EXPECT_TRUE(KeyWaiting(l.m));
  EXPECT_NEAR(TicksSinceStart(l.m) / 18.2065, 1.25, 1e-3) << "the clock followed the real one";
}

TEST(RealTimeLoop, AChangeBetweenSlotsIsShownAtTheNextSlot) {
  Loop l;
  HostWaitUntil(l.m, l.In(0.001));  // the first frame, at 100.000
  l.Put(0, 'X', 0x07);               // changed 1 ms later: the slot is not open yet
  HostWaitUntil(l.m, l.In(1.0));
  ASSERT_EQ(l.display.writes.size(), 2u);
  EXPECT_NEAR(l.display.writes[1], 100.0 + RealTimeHost::kFrameSeconds, 1e-6)
      << "woken for the slot, not for the deadline";
  EXPECT_EQ(l.display.shown.cells[0].ch, 'X');
}

TEST(RealTimeLoop, BlinkingCellsWakeTheLoopAtEachPhaseChange) {
  Loop l;
  l.Put(0, '*', 0x8F);
  HostWaitUntil(l.m, l.In(1.0));
  // The phases count from the loop's start: a change every 16/70 s.
  ASSERT_GE(l.display.writes.size(), 5u);
  for (size_t i = 1; i < l.display.writes.size(); ++i) {
    double phase = (l.display.writes[i] - 100.0) / kBlinkHalfPeriod;
    EXPECT_NEAR(phase, std::round(phase), 1e-5) << i;
  }
  EXPECT_EQ(l.display.writes.size(), l.display.sleeps.size()) << "one frame for each wake-up";
}

TEST(RealTimeLoop, AWakeSourceIsWokenForWhenDueAndMayAskForARestart) {
  Loop l;
  FakeSource source;
  l.host.Watch(source);
  EXPECT_EQ(l.display.wakeFds, std::vector<int>{7});
  WaitRequest w;
  w.forInput = true;
  EXPECT_THROW(l.host.Wait(l.m, w), FilesChanged);
  EXPECT_NEAR(l.display.now, 100.5, 1e-6) << "woken at 0.25 s and at 0.5 s, not for ever";
  EXPECT_EQ(l.display.statuses, (std::vector<std::string>{"gone", ""}));
}

TEST(RealTimeLoop, TheDisplayKnowsWhatAWaitIsForAndWhenItEnds) {
  Loop l;
  HostWaitUntil(l.m, l.In(0.5));
  l.display.inputAt = 101.0;
  WaitRequest w;
  w.forInput = true;
  l.host.Wait(l.m, w);
  l.host.Wait(l.m, w);  // the key is there: no sleep, nothing to tell
  EXPECT_EQ(l.display.waits, (std::vector<std::string>{"time", "end", "input", "end"}));
}

TEST(RealTimeLoop, AProgramThatPollsGivesTheDisplayATurnOnceAFrame) {
  Loop l;
  for (int i = 0; i < 100; ++i) {
    HostSync(l.m);
    l.display.now += 0.001;
  }
  // The first frame at 100.000, then a look and a turn at each slot.
  ASSERT_EQ(l.display.turns.size(), 5u);
  for (size_t i = 0; i < l.display.turns.size(); ++i) {
    EXPECT_NEAR(l.display.turns[i], 100.0 + double(i + 1) * 0.017, 1e-6) << i;
  }
  EXPECT_TRUE(l.display.sleeps.empty()) << "polling is not waiting";
}

// Between changes the loop does nothing for the display: no look is made,
// no frame offered, however often the program waits or polls; a change,
// or a display that lost its picture, brings the next offer.
TEST(RealTimeLoop, NothingIsDoneForTheDisplayBetweenChanges) {
  Loop l;
  l.Put(0, 'A', 0x07);
  for (int i = 0; i < 200; ++i) {
    HostSync(l.m);
    HostWaitUntil(l.m, l.In(0.005));
  }
  EXPECT_EQ(l.display.offers.size(), 1u) << "the first frame only";
  l.Put(1, 'B', 0x07);
  HostWaitUntil(l.m, l.In(0.005));
  EXPECT_EQ(l.display.offers.size(), 2u);
  EXPECT_EQ(l.display.shown.cells[1].ch, 'B');
  l.display.wantsFrame = true;  // uncovered, say
  HostWaitUntil(l.m, l.In(0.005));
  EXPECT_EQ(l.display.offers.size(), 3u);
  HostWaitUntil(l.m, l.In(0.005));
  EXPECT_EQ(l.display.offers.size(), 3u);
}

// An audio output that plays, or one that has found no device; it may
// know which only some seconds after the first sound (the device sought).
class FakeSound : public SpeakerOutput {
 public:
  explicit FakeSound(bool plays, double seeks = 0) : plays_(plays), seeks_(seeks) {}
  void Follow(const Speaker&) override {
    if (firstAt_ < 0) firstAt_ = *now;
  }
  double Tend() override { return kNever; }
  bool Plays() override { return plays_; }
  bool Decided() override { return firstAt_ >= 0 && *now >= firstAt_ + seeks_; }
  const double* now = nullptr;  // the loop's clock

 private:
  bool plays_;
  double seeks_, firstAt_ = -1;
};

// Sounds on the speaker, each (seconds quiet before it, seconds sounding),
// and the moments the display's bell rang.
std::vector<double> BellsFor(std::unique_ptr<FakeSound> sound,
                             const std::vector<std::pair<double, double>>& sounds) {
  FakeDisplay display;
  Machine m;
  ResetMachine(m, AdapterKind::Vga);
  if (sound) sound->now = &display.now;
  RealTimeHost host{std::make_unique<FakeBackend>(display), nullptr, std::move(sound),
                    [&] { return display.now; }};
  m.host = &host;
  auto waitFor = [&](double seconds) { HostWaitUntil(m, m.cycles + uint64_t(seconds * double(kPitHz))); };
  for (const auto& [quiet, sounding] : sounds) {
    waitFor(quiet);
    OutPort(m, 0x42, 0x00);
    OutPort(m, 0x42, 0x10);
    OutPort(m, 0x61, uint8_t(InPort(m, 0x61) | 3));
    waitFor(sounding / 2);
    OutPort(m, 0x42, 0x20);  // a new note, the speaker still on
    waitFor(sounding / 2);
    OutPort(m, 0x61, uint8_t(InPort(m, 0x61) & 0xFC));
  }
  for (double& at : display.bells) at -= 100.0;
  return display.bells;
}

TEST(RealTimeLoop, TheBellStandsInForASpeakerNothingPlays) {
  // A beep, a failed search's two beeps a tick apart, and a beep a second later.
  const std::vector<std::pair<double, double>> beeps = {{0.1, 0.27}, {1, 0.27}, {0.055, 0.27}, {1, 0.22}};
  std::vector<double> rang = BellsFor(nullptr, beeps);
  ASSERT_EQ(rang.size(), 3u) << "one ring for each sound after a pause";
  EXPECT_NEAR(rang[0], 0.1, 0.01);
  EXPECT_NEAR(rang[1], 1.37, 0.01);
  EXPECT_NEAR(rang[2], 1.37 + 0.27 + 0.055 + 0.27 + 1, 0.01);
  EXPECT_EQ(BellsFor(std::make_unique<FakeSound>(false), beeps).size(), 3u) << "no audio device";
  EXPECT_TRUE(BellsFor(std::make_unique<FakeSound>(true), beeps).empty()) << "the device plays it";
  // The first sound starts the look for a device: its bell rings once
  // none was found, within a look of the answer.
  rang = BellsFor(std::make_unique<FakeSound>(false, 0.05), beeps);
  ASSERT_EQ(rang.size(), 3u) << "no audio device, found out late";
  EXPECT_NEAR(rang[0], 0.15, RealTimeHost::kBellLookSeconds + 0.001);
  EXPECT_NEAR(rang[1], 1.37, 0.01);
  EXPECT_TRUE(BellsFor(std::make_unique<FakeSound>(true, 0.05), beeps).empty()) << "a device found late";
}

double SecondsSince(const Machine& m, uint64_t from) { return double(m.cycles - from) / double(kPitHz); }

// The machine's clock counts what the program's own time counts, as a
// headless run does: a wait that wakes late ends on the clock at its
// deadline, the rest held.
TEST(RealTimeLoop, ALateWakeDoesNotCarryTheClockPastTheDeadline) {
  Loop l;
  l.display.late = 0.004;
  const uint64_t from = l.m.cycles;
  for (int i = 0; i < 10; ++i) HostWaitUntil(l.m, l.In(0.010));
  EXPECT_NEAR(SecondsSince(l.m, from), 0.100, 1e-5);
  EXPECT_NEAR(l.display.now, 100.140, 1e-4) << "the real time it took";
  HostSync(l.m);
  EXPECT_NEAR(SecondsSince(l.m, from), 0.100, 1e-5) << "and polls go on from there";
}

// Pacing's waits sleep to the next frame slot, and the program draws the
// time slept without waiting; yet its clock moves by exactly the display
// time it charged, as headless, also when a wait ends the credit early.
TEST(RealTimeLoop, PacingWakesOnceAFrameWithTheClockAsHeadless) {
  Loop l;
  l.m.paceCallCycles = kCyclesPerTick / 44;  // a delay unit a call
  HostWaitUntil(l.m, l.In(0.001));           // the first frame
  const uint64_t from = l.m.cycles;
  for (int i = 0; i < 100; ++i) {
    l.Put(i, 'X', 0x07);  // an effect's step, shown at the next frame
    PaceDraw(l.m, 0);
  }
  EXPECT_EQ(l.m.cycles - from, 100 * (kCyclesPerTick / 44)) << "charged 100 units";
  EXPECT_LT(l.display.sleeps.size(), 30u) << "woken about once a frame, not once a unit";
  PaceDraw(l.m, 0);                    // a wait, and credit left over
  HostWaitUntil(l.m, l.In(0.002));     // an ordinary wait ends the credit
  EXPECT_EQ(l.m.paceCredit, 0u);
  EXPECT_EQ(l.m.cycles - from, 101 * (kCyclesPerTick / 44) + uint64_t(0.002 * double(kPitHz)));
}

// A child of this system says how long it ran on its own clock, and the
// show's clock goes on from there; its start and end are held.  A child
// that says nothing took the real time it took.
TEST(RealTimeLoop, AChildOfTheSystemCountsItsOwnTime) {
  const struct {
    double ran, counted;
  } cases[] = {{0.2, 0.2}, {0, 0.5}};
  for (const auto& c : cases) {
    Loop l;
    HostWaitUntil(l.m, l.In(0.001));
    l.display.childTakes = 0.5;
    l.display.childRan = c.ran;
    const uint64_t from = l.m.cycles;
    l.host.RunChild(l.m, InterpreterLine("PAVTUN1"));
    HostSync(l.m);
    EXPECT_NEAR(SecondsSince(l.m, from), c.counted, 1e-4) << c.ran;
  }
}

// What a show times by the ticks (the crawl, WaitTicks) falls at the same
// moments since its start as headless: a real clock starts at the same
// place between two ticks as the headless clock's 08:00:00.
TEST(RealTimeLoop, TheRealClockStartsBetweenTicksWhereTheHeadlessOneDoes) {
  Machine real, headless;
  SetTimeOfDay(real, LocalSecondsOfDay());
  SetTimeOfDay(headless, kHeadlessStartSeconds);
  EXPECT_EQ(real.cycles % kCyclesPerTick, headless.cycles % kCyclesPerTick);
}

}  // namespace
}  // namespace pav
