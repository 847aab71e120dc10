// The model's modules as the App makes them: each reaches the logger, the string table and
// the other modules through the App when it needs them.
#include "app.h"
#include "data/dictionarySingleton.h"
#include "data/matchDataModule.h"
#include "data/playerData.h"
#include "lang/formatText.h"
#include "lang/hal.h"
#include "startup/utils.h"

namespace game {

namespace {

// Lines logged once the app is being destroyed are dropped.
data::LogFn appLog(App& app) {
  return [&app, alive = app.aliveToken()](const std::string& category, const std::string& text) {
    if (alive.lock()) app.utils().log(category, text);
  };
}

}  // namespace

data::PlayerDataModule::PlayerDataModule(App& app)
    : PlayerDataModule([&app, alive = app.aliveToken()](const std::string& key, const std::vector<std::string>& values) {
        if (!alive.lock()) return std::string();
        auto text = app.hal().get(key);
        return text ? formatText(*text, values) : std::string();
      }) {}

data::MatchDataModule::MatchDataModule(App& app)
    : MatchDataModule([&app]() -> PlayerDataModule& { return app.playerData(); }, app.rt().clock(), appLog(app)) {}

data::DictionarySingleton::DictionarySingleton(App& app)
    : DictionarySingleton(app.rt().files().dir(engine::BaseDir::temporary),
                          app.rt().files().dir(engine::BaseDir::resource), eachFrameOf(app.rt()), appLog(app)) {}

data::PlayerDataModule& App::playerData() { return module<data::PlayerDataModule>(); }
data::MatchDataModule& App::matchData() { return module<data::MatchDataModule>(); }
data::DictionarySingleton& App::dictionarySingleton() { return module<data::DictionarySingleton>(); }

}  // namespace game
