#pragma once

namespace sdk {

// The callback-event ids the platform SDK reports, per flavour. They are the SDK's own
// numbers, kept apart from the game's tables on purpose: a table that drifts from them
// names the wrong event, and the tests see it.
struct PlatformEventIds {
  int postEventsDone, postEventsError;
  int registerTokenDone;
  int getAvailableItemsDone, getAvailableItemsError;
  int purchaseItemBegin, purchaseItemDone, purchaseItemError;
  int restoreItemsBegin;  // 0: the flavour has none
  int restoreItemsDone, restoreItemsError;
  int getMessageDone, getMessageError;
  int unknownError;
  int getVelkaMobileIdDone, getVelkaMobileIdError;
  int serverUnavailable;
  int getAppSellIdDone, getAppSellIdError;
  int generalError;
  int serverError;           // 0: the flavour has none
  int serverURLsRetrieved;   // 0: the flavour has none
};

inline constexpr PlatformEventIds kOrvexIds{
    1, 2, 4, 13, 14, 22, 23, 24, 0, 25, 26, 33, 34, 43, 44, 45, 52, 57, 58, 59, 0, 0,
};
inline constexpr PlatformEventIds kZelkIds{
    1, 2, 4, 7, 8, 15, 16, 17, 18, 19, 20, 27, 28, 37, 161, 162, 56, 40, 41, 65, 36, 57,
};

}  // namespace sdk
