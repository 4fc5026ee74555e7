/*
 * Holds the process's single session object and the rules for its rights strings: rightAllows()
 * reads one character of a string, while the other functions overwrite whole strings.
 */
#include "core/session_state.h"

namespace core {
namespace {
SessionState g_session;
}

SessionState &session() { return g_session; }

void resetSession() { g_session = SessionState(); }

bool rightAllows(RightsModule module, int tag) {
    const QString &r = g_session.rights[module];
    // A tag outside the string passes, so with the empty strings left by resetSession() every tag
    // is allowed.
    if (tag <= 0 || tag > r.size()) return true;
    return r.at(tag - 1) != QLatin1Char('0');
}

void setInitialRights() {
    for (int m = 0; m < RightsCount; ++m) {
        QString r(kRightsLength, QChar(0));
        if (m != RightsRentBudget) {
            for (int i = 0; i < 120; ++i) r[i] = QLatin1Char('1');
        }
        g_session.rights[m] = r;
    }
}

void allowAllModuleRights() {
    for (int m = 0; m < RightsRentBudget; ++m)
        g_session.rights[m] = QString(kRightsLength, QLatin1Char('1'));
}

void setCurrentUser(const CurrentUserRecord &user) {
    g_session.CurrentUser = user;
    g_session.userId = user.UserID;
    g_session.userName = user.UserName;
    g_session.userPassword.clear();
    g_session.userMode = user.UserMode;
    // M has seven strings; rights[RightsRentBudget], index 7, keeps what it held.
    for (int m = 0; m < 7; ++m) g_session.rights[m] = user.M[m];
}

}  // namespace core
