// Load on the game-server double: 200 simulated players on loopback, each connecting and
// playing random matches against one another and the bot through libcurl's multi interface,
// for TINDRAL_LOAD_SECONDS (60 by default). A player takes 100 to 300 ms to type each guess
// and sends everything else at once. p99Steady leaves out the first 2 s (200 TLS handshakes
// and connects at once). Checks that no save failed and that every answered
// save is in the database afterwards; reports the p99 answer time (goal: under 50 ms) and the
// requests per second beside plain static-file GETs on the same server as the baseline.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "devserver/server.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 200;

// `atof` gives 0 for text that is not a number, so "abc", "0" and "-5" all fall back to 60. "900"
// is cut to 600, and a fraction such as "0.5" is kept.
double loadSeconds() {
  const char* v = std::getenv("TINDRAL_LOAD_SECONDS");
  double s = v ? std::atof(v) : 60;
  return s > 0 ? std::min(s, 600.0) : 60;
}

// libcurl may deliver a body in several pieces, so each is appended; `send` empties the string
// beforehand. Returning anything but the full byte count would make libcurl abort the transfer.
std::size_t collect(char* data, std::size_t size, std::size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  return size * n;
}

// One simulated player: a small state machine driven by the answers to its requests.
struct Player {
  // While a request is out, the step says how `answered` reads its answer; while the player
  // sleeps, it tells `wake` what to send next.
  enum class Step { connect, lookAround, start, turns, save } step = Step::connect;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  // These stay in the player because the transfer uses them after `send` has returned: libcurl
  // writes into `body` and does not copy `form`.
  std::string body, url, form;
  Clock::time_point sent, wakeAt;
  // Zero means not connected: `send` adds the login headers only for a non-zero id.
  std::int64_t id = 0;
  std::string password, token;
  std::int64_t match = 0;
  int round = 0, attempt = 0;
  std::string hunted, guess;
  // Works as a flag: -1 means the next answer in `lookAround` belongs to the random-match request,
  // 0 that it is the list of active games.
  int waits = 0;
  bool resent = false;
};

struct Load {
  std::string base, ca;
  CURLM* multi = curl_multi_init();
  // Sized once and never grown: the curl handles and `sleeping` keep raw pointers to the elements,
  // which a reallocation would leave dangling.
  std::vector<Player> players = std::vector<Player>(kPlayers);
  std::vector<double> latenciesMs, steadyMs;  // all, and those sent after the first 2 s
  std::vector<double> steadySaveMs;           // the saves among the steady ones
  Clock::time_point warm;
  long requests = 0, failedSaves = 0, otherFailures = 0, resends = 0;
  // Match, player, round, attempt and word, in the order in which `lostSaves` unpacks them. Being
  // a set, it holds a save answered twice only once.
  std::set<std::tuple<std::int64_t, std::int64_t, int, int, std::string>> answeredSaves;
  // Players with no request in flight, in no order of wake time; `run` goes through the whole
  // queue on each pass.
  std::deque<Player*> sleeping;

  // Each handle leaves `multi` before it is cleaned up, and its header list is freed only after
  // that, since the handle points to it. `multi` itself goes last.
  ~Load() {
    for (auto& p : players) {
      if (p.easy) {
        curl_multi_remove_handle(multi, p.easy);
        curl_easy_cleanup(p.easy);
      }
      curl_slist_free_all(p.headers);
    }
    curl_multi_cleanup(multi);
  }

  // Starts the player's next request on a handle that is made once and then reused. The previous
  // transfer must have finished, because its body, headers and form are overwritten here.
  void send(Player& p, const std::string& method, const std::string& path, const std::string& form = {}) {
    if (!p.easy) {
      p.easy = curl_easy_init();
      curl_easy_setopt(p.easy, CURLOPT_CAINFO, ca.c_str());
      curl_easy_setopt(p.easy, CURLOPT_NOSIGNAL, 1L);
      curl_easy_setopt(p.easy, CURLOPT_WRITEFUNCTION, collect);
      curl_easy_setopt(p.easy, CURLOPT_TIMEOUT, 30L);
      // As the game's client: an idle connection is not reused near the server's keep-alive.
      curl_easy_setopt(p.easy, CURLOPT_MAXAGE_CONN, 3L);
      curl_easy_setopt(p.easy, CURLOPT_PRIVATE, &p);
    } else {
      // A finished handle stays in `multi` until it is removed, and adding it a second time would
      // be refused. Taking it out and adding it again below is what starts the new transfer.
      curl_multi_remove_handle(multi, p.easy);
    }
    curl_slist_free_all(p.headers);
    p.headers = curl_slist_append(nullptr, "clientversion: 1.0.0");
    if (p.id) {
      p.headers = curl_slist_append(p.headers, ("qvid: " + std::to_string(p.id)).c_str());
      p.headers = curl_slist_append(p.headers, ("password: " + p.password).c_str());
      p.headers = curl_slist_append(p.headers, ("doublelogintoken: " + p.token).c_str());
    }
    p.body.clear();
    p.url = base + path;
    p.form = form;
    curl_easy_setopt(p.easy, CURLOPT_URL, p.url.c_str());
    curl_easy_setopt(p.easy, CURLOPT_HTTPHEADER, p.headers);
    curl_easy_setopt(p.easy, CURLOPT_WRITEDATA, &p.body);
    if (method == "POST") {
      // Setting the fields also makes the request a POST. libcurl keeps the pointer, hence
      // `p.form` and not the parameter; an empty form sends an empty body.
      curl_easy_setopt(p.easy, CURLOPT_POSTFIELDS, p.form.c_str());
    } else {
      // Needed on a reused handle, which would otherwise still be set to POST from an earlier
      // request.
      curl_easy_setopt(p.easy, CURLOPT_HTTPGET, 1L);
    }
    // Answer times count from here, so they include any connect and TLS handshake.
    p.sent = Clock::now();
    curl_multi_add_handle(multi, p.easy);
    ++requests;
  }

  void sleep(Player& p, int ms) {
    p.wakeAt = Clock::now() + std::chrono::milliseconds(ms);
    sleeping.push_back(&p);
  }

  std::string path(const char* prefix, std::int64_t a) { return prefix + std::to_string(a); }
  std::string path(const char* prefix, std::int64_t a, std::int64_t b) {
    return prefix + std::to_string(a) + "/" + std::to_string(b);
  }

  void lookAround(Player& p) {
    p.step = Player::Step::lookAround;
    send(p, "GET", path("rest/game/actives/", p.id));
  }

  // The answer to the player's last request decides its next one.
  void answered(Player& p, long status) {
    // Parsing without exceptions: an empty or broken body gives a discarded value, which fails the
    // `is_object` checks. The start and save steps go by the status alone.
    Json j = Json::parse(p.body, nullptr, false);
    switch (p.step) {
      case Player::Step::connect:
        if (status != 200 || !j.is_object()) return fail(p);
        // The login has to be stored before the next `send`, which builds its headers from it.
        p.id = j["qvid"];
        p.password = j["password"];
        p.token = j["doublelogintoken"];
        send(p, "POST", "rest/game/random");
        p.step = Player::Step::lookAround;
        p.waits = -1;  // the random request's answer comes first
        return;
      case Player::Step::lookAround: {
        // The answer to the random-match request is not examined, whatever its status; it only
        // triggers the first look at the active games.
        if (p.waits == -1) {
          p.waits = 0;
          return lookAround(p);
        }
        if (status != 200 || !j.is_object()) return fail(p);
        // Takes the first game in which it is this player's turn; other games wait until the
        // player looks around again.
        for (const auto& g : j["games"])
          if (g["nextqvid"] == p.id) {
            p.match = g["gameid"];
            p.round = g["currentround"];
            p.step = Player::Step::start;
            return send(p, "POST", path("rest/game/startturn/", p.match, p.id), "powerup=[]");
          }
        // Asks for another match only with nothing pending and fewer than two games. Otherwise the
        // player looks again after 200 ms, the step staying `lookAround`.
        if (j["pendingids"].empty() && j["games"].size() < 2) {
          p.waits = -1;
          return send(p, "POST", "rest/game/random");
        }
        p.waits = 0;
        return sleep(p, 200);
      }
      case Player::Step::start:
        // A 409 is accepted too: after a refused save the player comes back through `lookAround`
        // and may ask to start the same round again.
        if (status != 204 && status != 409) return fail(p);
        p.step = Player::Step::turns;
        return send(p, "GET", path("rest/game/turns/", p.match, p.id));
      case Player::Step::turns: {
        if (status != 200 || !j.is_object()) return fail(p);
        Json mine;
        for (const auto& r : j["rounds"])
          if (r["qvid"] == p.id && r["roundid"] == p.round) mine = r;
        // With no entry for this player and round, or with all 15 attempts used, the player goes
        // back to look for another turn.
        if (mine.is_null() || mine["currentattempt"].get<int>() >= 15) return lookAround(p);
        // Attempt number and hunted word are taken from the server's answer before each guess, not
        // counted on here.
        p.attempt = mine["currentattempt"];
        p.hunted = mine["words"][mine["huntedwordindex"].get<int>()]["word"];
        // Attempts 0, 3, 6, 9 and 12 guess wrong and the others right. ABBOT stands in when ABBEY
        // is the hunted word, so that a wrong guess really differs.
        p.guess = p.attempt % 3 == 0 ? (p.hunted == "ABBEY" ? "ABBOT" : "ABBEY") : p.hunted;
        // Set before the sleep, because `wake` sends the save on seeing this step. The delay
        // depends only on id and attempt, so it repeats between runs: id 3 at attempt 2 gives
        // 233215 % 200 = 15, hence 115 ms.
        p.step = Player::Step::save;
        // The player takes a moment to type the guess.
        return sleep(p, 100 + static_cast<int>(p.id * 7919 + p.attempt * 104729) % 200);
      }
      case Player::Step::save:
        if (status != 200) {
          if (++failedSaves <= 5) std::fprintf(stderr, "save refused: %ld %s\n", status, p.body.c_str());
          return lookAround(p);
        }
        // Recorded only after a 200. The fields still hold what was sent, as they change only with
        // the next turns answer.
        answeredSaves.emplace(p.match, p.id, p.round, p.attempt, p.guess);
        // Attempts count from 0, so 14 is the fifteenth and last of the round.
        if (p.attempt == 14) return lookAround(p);
        p.step = Player::Step::turns;
        return send(p, "GET", path("rest/game/turns/", p.match, p.id));
    }
  }

  // Drops the login and match and connects afresh after 100 ms; the pause keeps a failing server
  // from being asked in a tight loop. Only the first five failures are printed, but all are
  // counted.
  void fail(Player& p) {
    if (++otherFailures <= 5) std::fprintf(stderr, "step %d failed: %s\n", static_cast<int>(p.step), p.body.c_str());
    p.id = 0;
    p.step = Player::Step::connect;
    sleep(p, 100);
  }

  void sendSave(Player& p) {
    send(p, "POST", path("rest/game/attempts/save/", p.match, p.id),
         "gameid=" + std::to_string(p.match) + "&roundid=" + std::to_string(p.round) + "&qvid=" +
             std::to_string(p.id) + "&attemptid=" + std::to_string(p.attempt) + "&pallix=" + p.hunted +
             "&wordattempt=" + p.guess);
  }

  void wake(Player& p) {
    if (p.step == Player::Step::connect) return send(p, "GET", "rest/connect/qv");
    if (p.step == Player::Step::save) return sendSave(p);
    lookAround(p);
  }

  // One thread drives everything: it advances the transfers, handles the finished ones, wakes the
  // sleepers that are due and then waits briefly. Requests still in flight at the end are left out
  // of the figures, and a save among them is not in `answeredSaves`, so it cannot count as lost.
  void run(double seconds) {
    for (auto& p : players) send(p, "GET", "rest/connect/qv");
    warm = Clock::now() + std::chrono::seconds(2);
    auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        Player* p = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &p);
        // Stays 0 when the transfer failed, which no HTTP answer has; `answered` then treats it
        // like any other unexpected status. The message is read before a handle is removed, as
        // removal invalidates it.
        long status = 0;
        if (m->data.result == CURLE_OK) curl_easy_getinfo(m->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        else p->body = curl_easy_strerror(m->data.result);
        // A kept-alive connection the server closed fails before any answer: the request goes
        // once more, as the game's client sends it (a resent save answers as the first did).
        if (status == 0 && !p->resent) {
          // Adding the handle again repeats the request with the same URL, headers and form.
          // `sent` is left alone, so the measured time spans both tries; a second failure goes on
          // to `answered`.
          p->resent = true;
          ++resends;
          curl_multi_remove_handle(multi, p->easy);
          p->body.clear();
          curl_multi_add_handle(multi, p->easy);
          continue;
        }
        p->resent = false;
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - p->sent).count();
        latenciesMs.push_back(ms);
        // The sending time decides: a request sent during the warm-up but answered after it is not
        // steady.
        if (p->sent > warm) {
          steadyMs.push_back(ms);
          if (p->step == Player::Step::save) steadySaveMs.push_back(ms);
        }
        answered(*p, status);
      }
      auto now = Clock::now();
      // The count is fixed before the loop because players not yet due go to the back of the
      // queue; each is looked at once per pass.
      for (std::size_t n = sleeping.size(); n > 0; --n) {
        Player* p = sleeping.front();
        sleeping.pop_front();
        if (p->wakeAt <= now) wake(*p);
        else sleeping.push_back(p);
      }
      // Returns early on network activity and after 5 ms at the latest, so that sleepers are
      // checked often enough.
      curl_multi_poll(multi, nullptr, 0, 5, nullptr);
    }
  }
};

// Every answered save, read back from the database.
long lostSaves(devserver::GameServer& server, const Load& load) {
  long lost = 0;
  server.store().db().transaction([&] {
    for (const auto& [match, player, round, attempt, word] : load.answeredSaves) {
      auto row = server.store().db().one(
          "SELECT word FROM attempts WHERE match=? AND player=? AND round=? AND attemptid=?",
          {match, player, round, attempt});
      // A missing row and a row with a different word both count as lost.
      if (!row || row->text(0) != word) ++lost;
    }
  });
  return lost;
}

// Plain static-file GETs with the same number of handles, as the baseline.
double staticRequestsPerSecond(const std::string& url, const std::string& ca, double seconds) {
  CURLM* multi = curl_multi_init();
  std::vector<CURL*> easies;
  // Sized up front, since each handle keeps a pointer to its own string.
  std::vector<std::string> bodies(kPlayers);
  for (int i = 0; i < kPlayers; ++i) {
    CURL* e = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_CAINFO, ca.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &bodies[static_cast<std::size_t>(i)]);
    curl_multi_add_handle(multi, e);
    easies.push_back(e);
  }
  long done = 0;
  auto start = Clock::now();
  auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  while (Clock::now() < end) {
    int running = 0, left = 0;
    curl_multi_perform(multi, &running);
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      ++done;
      CURL* e = m->easy_handle;
      // Removing and adding the handle starts the same GET again at once, without the pauses the
      // players make.
      curl_multi_remove_handle(multi, e);
      curl_multi_add_handle(multi, e);
    }
    curl_multi_poll(multi, nullptr, 0, 5, nullptr);
  }
  // Measured rather than taken from `seconds`, because the last pass can run past the end.
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  for (CURL* e : easies) {
    curl_multi_remove_handle(multi, e);
    curl_easy_cleanup(e);
  }
  curl_multi_cleanup(multi);
  return static_cast<double>(done) / elapsed;
}

void BM_TwoHundredPlayers(benchmark::State& state) {
  // The process id keeps the state of runs at the same time apart.
  fs::path root = fs::temp_directory_path() / ("tindral-bench-load-" + std::to_string(::getpid()));
  devserver::ServerOptions o;
  o.http.stateDir = (root / "state").string();
  o.http.contentDir = devserver::GameServer::defaultContentDir();
  o.game.botJoinMs = 2000;
  o.game.botDelayMs = 500;
  double seconds = loadSeconds();
  for (auto _ : state) {
    devserver::GameServer server(o);
    server.start();
    std::string base = server.http().baseUrl(), ca = server.http().caFile();
    // Declared outside the block because they are needed after `load` is gone.
    long failed = 0, lost = 0;
    {
      Load load;
      load.base = base;
      load.ca = ca;
      auto start = Clock::now();
      load.run(seconds);
      double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
      std::sort(load.latenciesMs.begin(), load.latenciesMs.end());
      // For 1000 sorted times this is index 990, with nine larger or equal ones after it; for a
      // single time it is index 0.
      double p99 = load.latenciesMs.empty() ? 0 : load.latenciesMs[load.latenciesMs.size() * 99 / 100];
      lost = lostSaves(server, load);
      failed = load.failedSaves;
      state.counters["requestsPerSecond"] = static_cast<double>(load.latenciesMs.size()) / elapsed;
      state.counters["p99Ms"] = p99;
      // Sorts the vector it is given in place and gives 0 for an empty one, as when no save was
      // sent after the warm-up.
      auto percentile = [](std::vector<double>& v, int pc) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() * static_cast<std::size_t>(pc) / 100];
      };
      state.counters["p99SteadyMs"] = percentile(load.steadyMs, 99);
      state.counters["p50SteadyMs"] = percentile(load.steadyMs, 50);
      state.counters["p99SaveMs"] = percentile(load.steadySaveMs, 99);
      state.counters["answeredSaves"] = static_cast<double>(load.answeredSaves.size());
      state.counters["failedSaves"] = static_cast<double>(failed);
      state.counters["lostSaves"] = static_cast<double>(lost);
      state.counters["otherFailures"] = static_cast<double>(load.otherFailures);
      state.counters["resends"] = static_cast<double>(load.resends);
    }  // the players' connections close before the baseline
    state.counters["staticRequestsPerSecond"] =
        staticRequestsPerSecond(base + "content/web/about.html", ca, std::min(seconds, 5.0));
    if (failed || lost) {
      // An error hides the counters: the figures go to the log as well.
      for (const auto& [name, value] : state.counters) std::fprintf(stderr, "%s = %g\n", name.c_str(), value.value);
      state.SkipWithError("saves failed or were lost");
    }
  }
  std::error_code ec;
  // The server has been destroyed with its iteration by now. The error code form does not throw,
  // so a failed clean-up does not end the run.
  fs::remove_all(root, ec);
}
// One iteration, as it already lasts the whole load time. Real time is used because much of it
// goes on waiting, which CPU time would not show.
BENCHMARK(BM_TwoHundredPlayers)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

// Written out instead of `BENCHMARK_MAIN` so that libcurl is initialised before the first handle
// exists and cleaned up after the last.
int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  curl_global_cleanup();
  return 0;
}
