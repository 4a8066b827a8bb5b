// SPDX-License-Identifier: MIT
// The control socket: where it is made and with which permissions, the
// conversation with a second start, and the copies that do not count.
#include "capture/resident.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>

#include <gtest/gtest.h>

namespace pav {
namespace {

// A socket bound to the path or connected to it; -1 on failure.
int SocketAt(const std::string& path, const std::string& how) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  auto* a = reinterpret_cast<sockaddr*>(&addr);
  if ((how == "bind" ? bind(fd, a, sizeof addr) : connect(fd, a, sizeof addr)) == 0) return fd;
  close(fd);
  return -1;
}

// Serves the socket until the answer is there.
template <class T>
T Served(ControlSocket& s, std::future<T>& answer, bool* disarmed = nullptr) {
  std::vector<pollfd> fds;
  for (int i = 0; i < 500; ++i) {
    if (answer.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready) break;
    fds.clear();
    AddControlFds(s, fds);
    poll(fds.data(), fds.size(), 10);
    if (ServeControl(s, fds, 0) && disarmed) *disarmed = true;
  }
  return answer.get();
}

class ResidentTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "pavgrab-test-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    runtime_ = pattern;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    std::string error;
    ASSERT_TRUE(OpenControlSocket(socket_, error)) << error;
  }
  void TearDown() override {
    CloseControlSocket(socket_);
    std::filesystem::remove_all(runtime_);
  }
  std::string runtime_;
  ControlSocket socket_;
};

TEST_F(ResidentTest, SocketIsTheUsersOwnInADirectoryOfItsOwn) {
  EXPECT_EQ(std::filesystem::path(socket_.dir).parent_path().string(), runtime_);
  struct stat st;
  ASSERT_EQ(stat(socket_.dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(socket_.path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, getuid());
  std::string dir = socket_.dir;
  CloseControlSocket(socket_);
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST_F(ResidentTest, ASecondStartFindsTheCopyAndDisarmsIt) {
  std::string path = socket_.path;
  auto ask = std::async(std::launch::async, [path] { return AskResident(path); });
  bool disarmed = false;
  EXPECT_EQ(Served(socket_, ask, &disarmed), ResidentAnswer::Resident);
  EXPECT_FALSE(disarmed);
  auto disarm = std::async(std::launch::async, [path] { return DisarmResident(path); });
  EXPECT_EQ(Served(socket_, disarm, &disarmed), ResidentAnswer::Resident);
  EXPECT_TRUE(disarmed);
}

TEST_F(ResidentTest, GoneSocketIsNoCopyAndAStaleOneRefuses) {
  EXPECT_EQ(AskResident(runtime_ + "/none/control"), ResidentAnswer::NotResident);
  EXPECT_EQ(DisarmResident(""), ResidentAnswer::NotResident);
  // A socket nobody listens on any more (its copy was killed).
  std::string stale = runtime_ + "/stale";
  int fd = SocketAt(stale, "bind");
  ASSERT_GE(fd, 0);
  close(fd);
  EXPECT_EQ(DisarmResident(stale), ResidentAnswer::Refused);
  // Something that is no socket.
  std::string plain = runtime_ + "/plain";
  std::fclose(std::fopen(plain.c_str(), "w"));
  EXPECT_EQ(AskResident(plain), ResidentAnswer::Refused);
}

TEST_F(ResidentTest, ACopyWithTheWrongIdentificationRefuses) {
  std::string other = runtime_ + "/other";
  int listener = SocketAt(other, "bind");
  ASSERT_GE(listener, 0);
  ASSERT_EQ(listen(listener, 1), 0);
  auto ask = std::async(std::launch::async, [other] { return DisarmResident(other); });
  int fd = accept(listener, nullptr, nullptr);
  char buf[64];
  EXPECT_GT(read(fd, buf, sizeof buf), 0);
  EXPECT_EQ(write(fd, "SomethingElse\n", 14), 14);
  EXPECT_EQ(ask.get(), ResidentAnswer::Refused);
  close(fd);
  close(listener);
}

TEST_F(ResidentTest, AnotherUsersProgramIsNotServed) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // Opened up for the test, so that only the copy's own check stops it.
  chmod(runtime_.c_str(), 0755);
  chmod(socket_.dir.c_str(), 0755);
  chmod(socket_.path.c_str(), 0666);
  std::string path = socket_.path;
  pid_t pid = fork();
  if (pid == 0) {
    if (setuid(65534) != 0) _exit(3);
    // Straight to the socket, without the client's own check of the copy.
    int fd = SocketAt(path, "connect");
    if (fd < 0) _exit(4);
    (void)!send(fd, "IDENT\nUNINSTALL\n", 16, MSG_NOSIGNAL);
    char c;
    _exit(read(fd, &c, 1) <= 0 ? 0 : 1);  // dropped without an answer
  }
  std::vector<pollfd> fds;
  bool disarmed = false;
  int status = -1;
  for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
    fds.clear();
    AddControlFds(socket_, fds);
    poll(fds.data(), fds.size(), 10);
    if (ServeControl(socket_, fds, 0)) disarmed = true;
  }
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(disarmed);
}

}  // namespace
}  // namespace pav
