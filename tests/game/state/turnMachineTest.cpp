// The live turn's paths through the server: whose turn, round creation, invalid rounds,
// restoring a half-played round, the funnel step and the end of the round.
#include "turnFixture.h"

using namespace turn_test;
using Lines = std::vector<std::string>;

namespace {

class Machine : public LiveTurn {};

// The turn stops at the first answer: the rounds are not asked for although one exists, and the
// busy count is back at 0.
TEST_F(Machine, NotThePlayersTurnEndsTheTurn) {
  newMatch();
  match->nextPlayer = opponent->kavoData.qvId;
  addRound();
  enterTurn();
  EXPECT_EQ(server.calls(), Lines{"getGameAsActive"});
  EXPECT_EQ(screen.calls, (Lines{"disableConfirm", "disableKeyboard", "activateKeyboard", "onEndTurn"}));
  EXPECT_EQ(busy, 0);
  EXPECT_TRUE(tapi.events.empty());
}

TEST_F(Machine, AMatchThatHasEndedEndsTheTurnInsteadOfWaiting) {
  newMatch();
  // Set before the turn is entered, because the state reads the match once the first answer
  // arrives. The turn ends as onEndTurn, not as onEndGame, and no wait for a last save begins.
  match->currentRound = 4;  // the server moved past the last round
  enterTurn();
  EXPECT_EQ(server.calls(), Lines{"getGameAsActive"});
  EXPECT_EQ(screen.only("onEndTurn").size(), 1u);
  EXPECT_FALSE(screen.has("onEndGame"));
  EXPECT_EQ(busy, 0);
  EXPECT_FALSE(state->isWaitingForLastSave());
}

struct StartCase {
  int round;
  const char* event;
};

// googletest calls this to name the parameter in a failure; without it the struct would be shown
// as raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << "round " << c.round; }

class RoundStart : public LiveTurn, public ::testing::WithParamInterface<StartCase> {};

TEST_P(RoundStart, PowerUpChoiceStartsTheRound) {
  newMatch(GetParam().round);
  // Makes the same request answer differently over time: the first getMatchRounds finds no round,
  // so the choice of power-ups is offered, and the one after startRound finds it.
  bool started = false;
  server.onAnswer("getMatchRounds", [&] {
    if (started) addRound(0, 0, 1, {{1, 1}, {3, 2}});
  });
  server.onAnswer("startRound", [&] { started = true; });
  make();
  state->init(match, me);
  state->enter();
  server.answerAll();
  // since(0) is the whole log so far. The keyboard is activated after onRoundStart, and nothing of
  // the grid has been drawn yet.
  EXPECT_EQ(screen.since(0), (Lines{"disableConfirm", "disableKeyboard", "onRoundStart", "activateKeyboard"}));
  EXPECT_EQ(busy, 0);
  // The types chosen go to the server in this order and come back as slots: type 1 with one use in
  // slot 1, type 3 with two uses in slot 2.
  state->onPowerUpsSelected({1, 3});
  // The indicator is up again from the choice until the attempts have been loaded.
  EXPECT_EQ(busy, 1);
  server.answerAll();
  EXPECT_EQ(server.calls(), (Lines{"getGameAsActive", "getMatchRounds", "startRound 1 3", "getMatchRounds",
                                   "getPowerUpsHistory " + std::to_string(GetParam().round), "getAttempts"}));
  EXPECT_EQ(screen.only("onPowerUpChosen"), (Lines{"onPowerUpChosen 1 1 1", "onPowerUpChosen 3 2 2"}));
  EXPECT_EQ(tapi.events, Lines{GetParam().event});
  EXPECT_EQ(busy, 0);
  EXPECT_EQ(state->attemptsLeft(), 15);
}

// Round 1 reports a started game and rounds 2 and 3 a continued one, whoever opened the match.
INSTANTIATE_TEST_SUITE_P(Rounds, RoundStart,
                         ::testing::Values(StartCase{1, "onGameStarted Random 2"}, StartCase{2, "onGameCont Random 2"},
                                           StartCase{3, "onGameCont Random 2"}),
                         [](const auto& info) { return "round" + std::to_string(info.param.round); });

// A start sent again after its first answer was lost is refused (409) by a server that has
// started the turn: the turn goes on when the rounds hold it, else the error manager decides.
struct RefusedStart {
  // `what` names the case, `calls` lists the full server traffic expected, and `failed` the
  // statuses that should reach the error manager.
  const char* what;
  int status;
  bool roundStands;
  Lines calls;
  std::vector<int> failed;
};

class StartRefused : public LiveTurn, public ::testing::WithParamInterface<RefusedStart> {};

TEST_P(StartRefused, GoesOnOnlyWhenTheRoundStands) {
  const RefusedStart& k = GetParam();
  newMatch();
  bool refused = false;
  server.onAnswer("getMatchRounds", [&] {
    // The round appears only after the refusal; present from the start, it would make the state
    // skip the choice of power-ups.
    if (refused && k.roundStands) addRound(0, 0, 1, {{1, 1}});
  });
  make();
  state->init(match, me);
  state->enter();
  server.answerAll();
  state->onPowerUpsSelected({1});
  refused = true;
  // ASSERT, since without a pending startRound to refuse the checks below would say nothing about
  // refusals.
  ASSERT_TRUE(server.refuse("startRound", game::ServerAnswer{false, "", k.status, ""}));
  server.answerAll();
  EXPECT_EQ(server.calls(), k.calls);
  EXPECT_EQ(failedStatuses, k.failed);
  // A slot is announced in a single case, a 409 with the round in place. Status 402 fails even
  // though the round would be found, because the rounds are not asked for again.
  EXPECT_EQ(screen.only("onPowerUpChosen").size(), k.roundStands && k.status == 409 ? 1u : 0u);
  // When the failure goes to the error manager, the state leaves its busy indicator up, hence the
  // 1.
  EXPECT_EQ(busy, k.roundStands && k.status == 409 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StartRefused,
    ::testing::Values(
        RefusedStart{"startedAlready", 409, true,
                     Lines{"getGameAsActive", "getMatchRounds", "startRound 1", "getMatchRounds",
                           "getPowerUpsHistory 1", "getAttempts"},
                     {}},
        RefusedStart{"notStarted", 409, false,
                     Lines{"getGameAsActive", "getMatchRounds", "startRound 1", "getMatchRounds"}, {409}},
        RefusedStart{"otherFailure", 402, true, Lines{"getGameAsActive", "getMatchRounds", "startRound 1"}, {402}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Machine, InvalidRoundAlertsAndGoesToTheLobby) {
  newMatch();
  // addRound returns the match's own record, so clearing the field here is what the state will
  // see.
  addRound()->_yellowLetters.reset();  // a round without its yellow letters is not valid
  enterTurn();
  EXPECT_TRUE(std::find(logLines.begin(), logLines.end(), "GAMESTATE ERROR: Round is not VALID!") != logLines.end());
  EXPECT_EQ(busy, 0);
  EXPECT_EQ(screen.calls.back(), "activateKeyboard");
  auto alert = te.currentAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title, "");
  EXPECT_EQ(alert->message, "text:Error_Loading_Game_IncompleteInformation");
  EXPECT_EQ(alert->buttons, Lines{"text:PopUp_Ok_Button"});
  // Loading stops at the rounds: neither the history nor the attempts of an invalid round are
  // requested.
  EXPECT_FALSE(server.hasPending("getPowerUpsHistory"));
  te.answerAlert(1);
  // The scene change is checked after some frames have run, not straight after the alert's answer.
  te.runFor(100);
  EXPECT_EQ(scenes, Lines{"scenes.mainMenu"});
}

TEST_F(Machine, RoundWithoutADrawableWordIsRefused) {
  newMatch();
  // Hunts word 3, which is element 2 of the list altered below. The replacement has a space,
  // lower-case letters and six characters instead of five.
  auto r = addRound(2, 0, 3);
  (*r->words)[2] = "ro bot";  // letters that could not reach the grid
  enterTurn();
  EXPECT_TRUE(te.currentAlert());
  // The refusal comes before the word is taken over, so no word is hunted and no letter of it
  // drawn.
  EXPECT_TRUE(state->hunted().empty());
  EXPECT_FALSE(screen.has("drawFreeLetter r 1 1"));
}

TEST_F(Machine, RestoresFourAttemptsTwoOfThemOnTheCurrentWord) {
  newMatch();
  // Four of fifteen attempts are made, which leaves 11. Two of the six on LEVEL are used, which
  // leaves 4 and puts the cursor on row 3. Attempts 1 and 2 belong to CRANE and must leave no
  // trace on the grid.
  auto r = addRound(4, 2, 2);
  r->score = 870;
  addAttempt(1, 1, "CRATE");
  addAttempt(2, 1, "CRANE");
  addAttempt(3, 2, "LEMON");
  addAttempt(4, 2, "LEVER");
  dictionary.insert("LEVER");
  enterTurn();
  EXPECT_EQ(state->attemptsLeft(), 11);
  EXPECT_EQ(state->wordAttemptsLeft(), 4);
  EXPECT_EQ(state->score(), 870);
  EXPECT_EQ(state->hunted(), "LEVEL");
  EXPECT_EQ(state->row(), 3);
  // Rows 1 and 2 drawn marked at once, without highlight, with LEMON's badges.
  EXPECT_EQ(screen.only("drawInPlaceLetter"),
            (Lines{"drawInPlaceLetter L 1 1 false", "drawInPlaceLetter E 2 1 false", "drawInPlaceLetter L 1 2 false",
                   "drawInPlaceLetter E 2 2 false", "drawInPlaceLetter V 3 2 false", "drawInPlaceLetter E 4 2 false"}));
  // A badge shows while a repeated letter has copies not yet found. LEMON finds one L and one E,
  // so both get a 2; LEVER finds both copies of E, so in row 2 only L keeps its badge.
  EXPECT_EQ(screen.only("drawDuplicateCount"), (Lines{"drawDuplicateCount L 1 1 2", "drawDuplicateCount E 2 1 2", "drawDuplicateCount L 1 2 2"}));
  EXPECT_TRUE(screen.has("setKeyNotInWord M"));
  EXPECT_TRUE(screen.has("drawNotInWordLetter R 5 2 false"));
  // Row 3 carries every green, free letters included.
  EXPECT_EQ(screen.only("drawAutoGreenLetter"),
            (Lines{"drawAutoGreenLetter L 1 3", "drawAutoGreenLetter E 2 3", "drawAutoGreenLetter V 3 3",
                   "drawAutoGreenLetter E 4 3", "drawAutoGreenLetter L 5 3"}));
  EXPECT_FALSE(screen.has("drawFreeLetter L 1 1"));  // restored rows are not a new word
  EXPECT_FALSE(screen.has("onWordRenderData 1"));
  EXPECT_TRUE(screen.has("onStateChanged 11 870"));
  EXPECT_TRUE(screen.has("enableConfirm"));  // the carried row is complete and a word
  // One past the last column, as the five carried greens leave no cell to fill.
  EXPECT_EQ(state->column(), 6);
}

TEST_F(Machine, RestoresPowerUpsOfTheCurrentWord) {
  newMatch();
  // The clue has no use left and the hint has one. CRATE reveals C, R, A and E of CRANE, so N is
  // the single letter a hint could still give, and the history says it was given.
  addRound(1, 1, 1, {{1, 0}, {2, 1}});
  addAttempt(1, 1, "CRATE");
  addHistory(1, 1, "");
  addHistory(2, 1, "N");
  // Its word index differs from the round's, so Q must not count for the current word.
  addHistory(2, 0, "Q");  // another word's
  enterTurn();
  // The clue appears at row 2, the row now being played, not at the row where it was bought.
  EXPECT_TRUE(screen.has("showClueWord clue of CRANE 2"));
  EXPECT_TRUE(screen.has("disablePowerUpSlot 1"));
  EXPECT_TRUE(screen.has("setKeyHint N"));
  EXPECT_TRUE(screen.has("disablePowerUpSlot 2"));  // nothing left to hint
  // Restoring a hint replays it on the keyboard without reporting it again and without spending
  // the remaining use.
  EXPECT_TRUE(server.callsOf("powerUpHintUsed").empty());
  EXPECT_EQ(state->usesLeft(2), 1);
}

// A record of the server that is not valid, met while the turn loads: the error is logged
// with its own message, the busy indicator comes down and the round is refused as invalid.
enum class Bad { unknownPowerUp, attemptWithoutWord, roundsMerge, matchMerge };

struct BadRecordCase {
  // `message` is the text the log must hold after its "GAMESTATE ERROR: " prefix, so each kind of
  // bad record stays recognisable.
  const char* name;
  Bad what;
  const char* message;
};

void PrintTo(const BadRecordCase& c, std::ostream* os) { *os << c.name; }

class BadRecord : public LiveTurn, public ::testing::WithParamInterface<BadRecordCase> {
 protected:
  // Call it after newMatch and before the first answer: it fills the match and may hook an answer
  // that has yet to be given.
  void arrange(Bad what) {
    switch (what) {
      case Bad::unknownPowerUp:
        addRound(0, 0, 1);
        // The type matches neither the clue, the hint nor the smash, and the error surfaces when
        // the history is restored.
        addHistory(7, 1, "");
        break;
      case Bad::attemptWithoutWord:
        addRound(1, 1, 1);
        addAttempt(1, 1, "CRATE");
        // The word is blanked after the attempt is stored, because addAttempt with an empty guess
        // would record a valid skip instead.
        match->findRound(1, *me)->_att[1].word = "";
        break;
      case Bad::roundsMerge:  // the answer's round has no words and no counters
        // A good round has to be there first: the hook's incomplete one is then merged into it,
        // and the merge is what fails.
        addRound();
        server.onAnswer("getMatchRounds", [this] {
          auto fresh = std::make_shared<RoundData>();
          fresh->roundId = 1;
          fresh->qvId = me->kavoData.qvId;
          match->setRounds({fresh});
        });
        break;
      case Bad::matchMerge:
        addRound();
        // Throws from the answer itself, before any round has been asked for.
        server.onAnswer("getGameAsActive",
                        [] { throw game::data::InvalidServerData("Match modifyFromServer: tbl is not valid."); });
        break;
    }
  }
};

TEST_P(BadRecord, EndsInTheInvalidRoundNotACrash) {
  newMatch();
  arrange(GetParam().what);
  make();
  state->init(match, me);
  state->enter();
  // The exceptions are raised while the server answers, so one that the state did not catch would
  // come out of this call.
  EXPECT_NO_THROW(server.answerAll());
  EXPECT_NE(std::find(logLines.begin(), logLines.end(), std::string("GAMESTATE ERROR: ") + GetParam().message),
            logLines.end());
  EXPECT_EQ(busy, 0);
  auto alert = te.currentAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message, "text:Error_Loading_Game_IncompleteInformation");
  te.answerAlert(1);
  te.runFor(100);
  EXPECT_EQ(scenes, Lines{"scenes.mainMenu"});
}

INSTANTIATE_TEST_SUITE_P(
    Records, BadRecord,
    ::testing::Values(BadRecordCase{"unknownPowerUp", Bad::unknownPowerUp,
                                    "_restorePowerUps: Unknown PowerUp in PowerUpsHistory"},
                      BadRecordCase{"attemptWithoutWord", Bad::attemptWithoutWord, "Attempt is invalid."},
                      BadRecordCase{"roundsMerge", Bad::roundsMerge, "Round modifyFromServer: tempRound is not valid."},
                      BadRecordCase{"matchMerge", Bad::matchMerge, "Match modifyFromServer: tbl is not valid."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Machine, ABadRecordAfterLeavingIsIgnored) {
  newMatch();
  addRound();
  // The hook would throw if the rounds were asked for or answered. The exit comes between the
  // first answer and that one, so there must be no alert and no busy count left over.
  server.onAnswer("getMatchRounds", [] { throw game::data::InvalidServerData("Round modifyFromServer: tempRound is not valid."); });
  make();
  state->init(match, me);
  state->enter();
  server.answer("getGameAsActive");
  state->exit();
  EXPECT_NO_THROW(server.answerAll());
  EXPECT_FALSE(te.currentAlert());
  EXPECT_EQ(busy, 0);
}

struct FunnelCase {
  // `used` counts the attempts made before the tested one, so 6 means that the seventh is about to
  // be taken. `skip` chooses how it is taken.
  const char* name;
  int used;
  bool skip;
  bool sent;
};

void PrintTo(const FunnelCase& c, std::ostream* os) { *os << c.name; }

class Funnel : public LiveTurn, public ::testing::WithParamInterface<FunnelCase> {};

TEST_P(Funnel, SeventhAttemptSendsStep14) {
  const auto& c = GetParam();
  newMatch();
  // Each earlier attempt skipped one word, so after six skips the round stands at word 7 with no
  // attempt on it.
  addRound(c.used, 0, c.used + 1);
  for (int a = 1; a <= c.used; ++a) addAttempt(a, a, "");
  enterTurn();
  if (c.skip)
    state->onSkipTap();
  else
    guess("CRANE");
  int n = 0;
  // Adds 1 for each equal event, so a step sent twice would fail as well as one not sent.
  for (const auto& e : tapi.events) n += e == "onFunnelProgression 14";
  EXPECT_EQ(n, c.sent ? 1 : 0);
}

// The step belongs to the seventh attempt alone, whether guessed or skipped. The sixth and the
// eighth mark the two edges and must send nothing.
INSTANTIATE_TEST_SUITE_P(Table, Funnel,
                         ::testing::Values(FunnelCase{"guessSeventh", 6, false, true}, FunnelCase{"skipSeventh", 6, true, true},
                                           FunnelCase{"guessSixth", 5, false, false},
                                           FunnelCase{"guessEighth", 7, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Machine, AfterTwoSkipsTheFirstGuessIsAttemptThree) {
  newMatch();
  addRound();
  enterTurn();
  state->onSkipTap();
  // Lets the render of the skip finish, so that the second skip acts on LEVEL and not on a turn
  // still waiting for its screen.
  settle();
  state->onSkipTap();
  settle();
  guess("LEMON");  // hunting ROBOT, word 3
  // The two skips took attempts 1 and 2, so the saved guess carries number 3 although it is the
  // first one on its word.
  EXPECT_EQ(server.callsOf("saveAttempt"), Lines{"saveAttempt 3 ROBOT LEMON"});
  EXPECT_EQ(server.reportedAttempts, (std::vector<int>{1, 2})) << "each skip names the attempt it takes";
}

// Two saves out at once: the answer to the earlier one must not close the round.
TEST_F(Machine, RoundClosesOnlyOnceTheLastSaveItselfSucceeded) {
  newMatch();
  // Thirteen attempts are gone and word 14, LATER, is hunted. LEMON does not solve it, so attempts
  // 14 and 15 fall on the same word and both saves are out together.
  addRound(13, 0, 14);
  for (int a = 1; a <= 13; ++a) addAttempt(a, a, "");
  enterTurn();
  guess("LEMON");
  settle();
  guess("LEMON");
  settle();
  EXPECT_EQ(server.callsOf("saveAttempt"), (Lines{"saveAttempt 14 LATER LEMON", "saveAttempt 15 LATER LEMON"}));
  // Answers whatever else is pending and holds back the two saves, so their answers can be given
  // one by one.
  server.answerAll({"saveAttempt"});
  server.answer("saveAttempt");  // the 14th
  // Long enough for a wrongly started round end to show. The same check after the 15th answer
  // needs just 500.
  te.runFor(3000);
  EXPECT_FALSE(screen.has("onEndGame"));
  EXPECT_FALSE(state->lastSaveAttemptCompleted());
  server.answer("saveAttempt");  // the 15th
  te.runFor(500);
  EXPECT_TRUE(screen.has("onEndGame"));
}

TEST_F(Machine, ExitDuringTheWaitCancelsTheRoundEnd) {
  newMatch();
  // Leaves a single attempt, on word 15, CRATE. Guessing CRANE uses it up, and the end of the
  // round then hangs on its save.
  addRound(14, 0, 15);
  for (int a = 1; a <= 14; ++a) addAttempt(a, a, "");
  enterTurn();
  guess("CRANE");
  settle();
  server.answerAll({"saveAttempt"});
  // The save stays unanswered while time passes, which brings the state into its wait for the last
  // save.
  te.runFor(1000);
  ASSERT_TRUE(state->isWaitingForLastSave());
  EXPECT_EQ(busy, 1);
  state->exit();
  EXPECT_EQ(busy, 0);  // the wait's busy indicator goes with the visit
  EXPECT_FALSE(state->isWaitingForLastSave());
  // The answer arrives after the visit is over. It must neither end the game on the screen nor
  // report the round as ended.
  server.answer("saveAttempt");
  te.runFor(2000);
  EXPECT_FALSE(screen.has("onEndGame"));
  EXPECT_TRUE(std::find(tapi.events.begin(), tapi.events.end(), "onRoundEnded") == tapi.events.end());
  EXPECT_EQ(screen.calls.back(), "disableKeyboard");
}

TEST_F(Machine, AnswersAfterExitDoNothing) {
  newMatch();
  addRound();
  make();
  state->init(match, me);
  state->enter();
  // Leaves while getGameAsActive is still unanswered, so the late answer must not lead to a second
  // request.
  state->exit();
  auto m = screen.mark();
  server.answerAll();
  EXPECT_EQ(server.calls(), Lines{"getGameAsActive"});
  EXPECT_TRUE(screen.since(m).empty());
  EXPECT_EQ(busy, 0);
  // A later visit is not disturbed by the earlier one's answers.
  state->init(match, me);
  state->enter();
  server.answerAll();
  EXPECT_EQ(state->hunted(), "CRANE");
  // The first visit was left before it activated the keyboard, so the one line comes from the
  // second. Two would mean that the old answer had been taken for a new one.
  EXPECT_EQ(screen.count("activateKeyboard"), 1);
}

TEST_F(Machine, RenderContinuationAfterExitDoesNothing) {
  newMatch();
  addRound();
  // Keeps the continuation in the test's hands; otherwise the next frame would run it.
  screen.autoRender = false;
  enterTurn();
  guess("CRATE");
  ASSERT_TRUE(screen.pending);
  // A copy, so that the test can call it after the exit, and more than once, whatever becomes of
  // the screen's own.
  auto cont = screen.pending;
  state->exit();
  auto m = screen.mark();
  cont();
  cont();
  EXPECT_TRUE(screen.since(m).empty());
  // The step to row 2 is part of the continuation, so after an exit the row stays at 1.
  EXPECT_EQ(state->row(), 1);
}

TEST_F(Machine, ContinuationRunsItsStepOnce) {
  newMatch();
  addRound();
  screen.autoRender = false;
  enterTurn();
  guess("CRATE");
  auto cont = screen.pending;
  // The first call moves the turn on to row 2. The second must add no line and not move to row 3,
  // as a screen might report the end of an animation twice.
  cont();
  auto m = screen.mark();
  cont();
  EXPECT_TRUE(screen.since(m).empty());
  EXPECT_EQ(state->row(), 2);
}

TEST_F(Machine, SuspendThenResume) {
  newMatch();
  addRound();
  enterTurn();
  // A resume without a suspend before it is ignored, and so is the second of two resumes in a row
  // below. The pairing is kept by the state.
  te.rt().dispatchSystemEvent(engine::SystemEventType::applicationResume);
  EXPECT_FALSE(screen.has("onResume"));
  te.rt().dispatchSystemEvent(engine::SystemEventType::applicationSuspend);
  te.rt().dispatchSystemEvent(engine::SystemEventType::applicationResume);
  te.rt().dispatchSystemEvent(engine::SystemEventType::applicationResume);
  EXPECT_EQ(screen.only("onSuspend").size(), 1u);
  EXPECT_EQ(screen.only("onResume").size(), 1u);
  state->exit();
  // After the exit the state no longer reacts to system events, so the count stays at 1.
  te.rt().dispatchSystemEvent(engine::SystemEventType::applicationSuspend);
  EXPECT_EQ(screen.only("onSuspend").size(), 1u);
}

TEST_F(Machine, InvalidWordIsSignalledAndReported) {
  newMatch();
  addRound();
  enterTurn();
  // The cursor starts at column 2, behind the free C, and the free E already stands in column 5.
  // Three letters therefore complete the row as CXYZE, which is judged without a confirm and is
  // not in the dictionary.
  for (char c : std::string("XYZ")) state->inputLetter(c);
  EXPECT_EQ(screen.calls.back(), "moveCursor 5 1");
  EXPECT_TRUE(screen.has("onInvalidWord 1"));
  EXPECT_EQ(tapi.events.back(), "onInvalidWordWarning CRANE CXYZE");
  // Confirm is never enabled for a full row that is no word.
  EXPECT_EQ(screen.count("enableConfirm"), 0);
}

TEST_F(Machine, BackspaceAndTapOnTheRow) {
  newMatch();
  addRound();
  enterTurn();
  auto m = screen.mark();
  state->backspace();  // from column 2: erases the free C, its ghost shown
  EXPECT_EQ(screen.since(m), (Lines{"eraseAt 1 1 C false", "disableConfirm", "setCursorVisible true", "moveCursor 1 1"}));
  m = screen.mark();
  state->backspace();  // column 1 wraps to 5
  EXPECT_EQ(screen.since(m), (Lines{"eraseAt 5 1 E false", "disableConfirm", "setCursorVisible true", "moveCursor 5 1"}));
  m = screen.mark();
  // The E erased from column 5 is recognised as the free letter when typed again, so it is drawn
  // as one and not as a letter still to be validated.
  state->inputLetter('E');  // the free letter typed back
  EXPECT_EQ(screen.since(m).front(), "drawFreeLetter E 5 1");
  m = screen.mark();
  // Row 1 is being played, so this tap logs nothing; the two lines expected below come from the
  // second tap.
  state->onTap(3, 2);  // not the current row
  state->onTap(3, 1);
  EXPECT_EQ(screen.since(m), (Lines{"setCursorVisible true", "moveCursor 3 1"}));
  EXPECT_EQ(state->column(), 3);
}

}  // namespace
