/*
 * Builds the match data and the game states that the turn tests run on. Tests first create a
 * match, then add its round, attempts and power-up history, and then enter the turn, which creates
 * the state on demand and answers the loading calls. Everything is written into the shared
 * `match`, so newMatch must come before the add helpers. The callbacks given to the state write
 * back into fixture members such as the busy count, the scenes and the log lines, where tests read
 * them.
 */
#include "turnFixture.h"

#include "data/matchDataModule.h"
#include "data/rules.h"

namespace turn_test {

using game::data::MatchData;

PlayerPtr makePlayer(const std::string& id) {
  auto p = std::make_shared<game::data::PlayerData>();
  p->kavoData.qvId = Id(id);
  p->hasAds = false;
  return p;
}

MatchPtr LiveTurn::newMatch(int round) {
  match = std::make_shared<MatchData>();
  match->id = Id("77");
  match->name = "match";
  match->player1 = me->kavoData.qvId;
  match->player2 = opponent->kavoData.qvId;
  match->playerEntries[*me->kavoData.qvId] = me;
  match->playerEntries[*opponent->kavoData.qvId] = opponent;
  match->nextPlayer = me->kavoData.qvId;
  // The round record is not created here; a test that adds none meets a match whose current round
  // has yet to be started.
  match->currentRound = round;
  match->isRandom = true;
  match->isForfeit = false;
  match->letterScores = std::vector<std::vector<std::int64_t>>{{300, 250, 200, 150, 100, 50}, {20, 20, 20, 20, 20, 20},
                                                               {30, 30, 30, 30, 30, 30}};
  match->wordScores = std::vector<std::int64_t>{100, 200, 300};
  match->powerUpCosts = std::array<std::int64_t, 3>{1, 2, 3};
  return match;
}

// The arguments count attempts already made, while the record stores the number of the next one:
// used 4 and wordUsed 2 give currentAttempt 5 and wordAttempt 3. The word index counts from 1.
RoundPtr LiveTurn::addRound(int used, int wordUsed, int wordIndex, std::vector<std::pair<int, int>> powerUps) {
  auto r = std::make_shared<RoundData>();
  r->mId = match->id;
  r->qvId = me->kavoData.qvId;
  r->roundId = match->getCurrentRound();
  r->score = 0;
  r->currentAttempt = used + 1;
  r->wordAttempt = wordUsed + 1;
  r->huntedWordIndex = wordIndex;
  r->words = kWords;
  r->clues = std::vector<std::string>();
  for (const auto& w : kWords) r->clues->push_back("clue of " + w);
  r->_powerUpList = std::vector<game::data::PowerUpData>();
  for (auto [type, uses] : powerUps) r->_powerUpList->push_back(game::data::PowerUpData{type, uses});
  // One entry per word; a round without this list is refused as invalid.
  r->_yellowLetters = std::vector<int>(kWords.size(), 3);
  match->setRounds({r});
  // Looked up again through the match, so that a test which alters the result alters the record
  // the turn will read.
  return match->findRound(match->getCurrentRound(), *me);
}

void LiveTurn::addAttempt(int number, int wordIndex, const std::string& guess) {
  AttemptData a;
  a.mId = match->id;
  a.qvId = me->kavoData.qvId;
  a.roundId = match->getCurrentRound();
  a.attId = number;
  // Word indexes count from 1 and the vector from 0. The index must lie between 1 and 15, as
  // nothing checks it.
  a.hunted = kWords[wordIndex - 1];
  a.huntedWordIndex = wordIndex;
  a.specialAction = guess.empty() ? game::data::attSpecialActionSkip : game::data::attSpecialActionNormal;
  a.word = guess;
  a.lastUpd = 0;
  match->setAttempts(match->getCurrentRound(), *me, {a});
}

void LiveTurn::addHistory(int type, int wordIndex, const std::string& letters) {
  PowerUpHistoryData h;
  h.type = type;
  h.qvId = me->kavoData.qvId;
  h.turnIndex = match->getCurrentRound();
  h.currentAttempt = 1;
  h.huntedWordIndex = wordIndex;
  // A clue entry carries no letters, and for any type other than hint and smash the argument is
  // ignored.
  if (type == game::data::ppHintIndex) h.hintLetter = letters;
  if (type == game::data::ppSmashIndex) h.smashLetters = letters;
  // The whole list is read, extended and set again, so that several calls add up.
  auto list = match->getPowerUpHistory(match->getCurrentRound(), *me);
  list.push_back(h);
  match->setPowerUpHistory(match->getCurrentRound(), *me, list);
}

// The callbacks read the fixture when they are called, so a word added to the dictionary later
// still counts. `module` and `noAnimations` are copied here and must be set before the state is
// made.
game::TurnEnvironment LiveTurn::env() {
  game::TurnEnvironment e(te.rt());
  e.log = [this](const std::string& c, const std::string& t) { logLines.push_back(c + " " + t); };
  e.isWord = [this](const std::string& w) { return dictionary.count(w) != 0; };
  // n must be at least 1: for 0 the upper bound n - 1 would wrap to the largest value.
  e.pick = [this](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  e.module = module;
  e.noAnimations = noAnimations;
  return e;
}

game::LiveTurnServices LiveTurn::services() {
  return game::LiveTurnServices{
      server,
      server,
      ads,
      tapi,
      [this](bool show) { busy += show ? 1 : -1; },
      [this](const MatchData&) { ++nudgesReset; },
      [this](const std::string& scene) { scenes.push_back(scene); },
      [](const std::string& key) { return "text:" + key; },
      [this](const game::ServerAnswer& a) { failedStatuses.push_back(a.status); },
  };
}

void LiveTurn::make() { state = game::GameState::create(screen, env(), services()); }

void LiveTurn::enterTurn() {
  if (!state) make();
  state->init(match, me);
  state->enter();
  // The names listed are the calls held back. Saves and power-up reports stay pending until a test
  // answers them, which lets it choose their order.
  server.answerAll({"saveAttempt", "skipWordUsed", "powerUpClueUsed", "powerUpHintUsed", "powerUpSmashUsed"});
}

void LiveTurn::typeRow(const std::string& g) {
  for (int col = 1; col <= 5; ++col) {
    // The tap sets the column before each letter, because typing alone skips past cells that are
    // already filled. The guess must have at least five letters.
    state->onTap(col, state->row());
    state->inputLetter(g[col - 1]);
  }
}

void TutorialTurn::make() {
  game::data::PlayerDataModule players;
  // Both modules live only during this call; the match they create is shared and outlives them.
  game::data::MatchDataModule matches([&]() -> game::data::PlayerDataModule& { return players; }, te.rt().clock());
  match = matches.createTutorialMatch();
  game::TurnEnvironment e(te.rt());
  e.isWord = [this](const std::string& w) { return tutorialWords.count(w) != 0; };
  e.playSound = [this](const std::string& s) { sounds.push_back(s); };
  // Takes the first candidate each time, so the tutorial runs without chance.
  e.pick = [](std::size_t) { return std::size_t{0}; };
  e.module = module;
  e.noAnimations = noAnimations;
  e.noDictValidation = noDictValidation;
  state = game::TutorialGameState::create(screen, e);
}

void TutorialTurn::enterTurn() {
  // make also creates the tutorial match, so it has to run before init uses `match`.
  if (!state) make();
  state->init(match, makePlayer("1"));
  state->enter();
}

void TutorialTurn::typeRow(const std::string& g) {
  for (int col = 1; col <= 5; ++col) {
    state->onTap(col, state->row());
    state->inputLetter(g[col - 1]);
  }
}

}  // namespace turn_test
