#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/displayObject.h"
#include "engine/json.h"
#include "network/discoveryStripInterface.h"
#include "network/onlineLinks.h"

namespace game {

class App;

// The model of the lobby's cross-promotion strip: the server's list of other apps, web
// pages, screens and store items, without those used up (their show-once setting set) or no
// longer for sale, launchable apps first, the first four icons downloaded, each entry with
// its action. The list comes from outside: an element of the wrong shape is left out.
class Discovery : public DiscoveryInterface {
 public:
  using Action = std::function<bool(const engine::Json& item)>;
  struct IconInfo {
    engine::Json item;
    Action func;
  };
  static constexpr int kMaxIcons = 4;

  explicit Discovery(App& app);
  ~Discovery() override;
  Discovery(const Discovery&) = delete;
  Discovery& operator=(const Discovery&) = delete;

  void getDiscovery(std::function<void()> cb);
  const std::optional<std::vector<IconInfo>>& getIconInfo() const { return strip_; }
  static int getMaxIcons() { return kMaxIcons; }
  std::string getName(const engine::Json& item) const;
  // "disc" + display name + ".png"
  std::string iconKey(const engine::Json& item) const { return "disc" + getName(item) + ".png"; }
  // The downloaded icon, or null while its download has not completed or it does not load.
  engine::DisplayObjectPtr getImage(const std::string& key);
  bool canLaunchApp(const engine::Json& address);
  bool isMTXInStrip(const engine::Json& sellId) const;
  void clear() override;

  // The four actions; each takes the item and answers true.
  bool launchItemApp(const engine::Json& item);
  bool promptAndOpenUrl(const engine::Json& item);
  bool gotoItemScene(const engine::Json& item);
  bool buyItem(const engine::Json& item);

  // The settings key of a show-once key: the strip's own part of the settings.
  static std::string showOnceSetting(const std::string& key) { return "discovery." + key; }
  // The icon's file name in the temporary directory: letters, digits and dots kept.
  static std::string iconFileName(const std::string& key);
  // Whether an element has the shape the strip reads (types, an http or https Url, a known
  // scene); `why` gets the reason when not.
  bool isValidElement(const engine::Json& item, std::string* why = nullptr) const;
  void build(const engine::Json& file);
  // The strip as the lobby sees it.
  DiscoveryStripInterface& stripInterface() { return stripSide_; }

 private:
  class StripSide : public DiscoveryStripInterface {
   public:
    explicit StripSide(Discovery& d) : d_(d) {}
    void getDiscovery(Command cb) override;
    std::optional<std::vector<DiscoveryEntry>> getIconInfo() const override;
    int getMaxIcons() const override { return kMaxIcons; }
    std::string getName(const engine::Json& item) const override { return d_.getName(item); }
    engine::DisplayObjectPtr getImage(const std::string& fileName) override { return d_.getImage(fileName); }
    bool canLaunchApp(const engine::Json& appUrl) const override { return d_.canLaunchApp(appUrl); }
    void clear() override { d_.clear(); }

   private:
    Discovery& d_;
  };

  std::optional<std::string> getPurchasableSellId(const engine::Json& item) const;
  bool used(const engine::Json& item);
  void markUsed(const engine::Json& item);
  void refresh();

  App& app_;
  std::optional<std::vector<IconInfo>> strip_;
  std::set<std::string> completed_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  StripSide stripSide_{*this};
};

}  // namespace game
