// WebAccount: the website account signed in for this run (empty uid until a sign-in succeeds).
#pragma once

#include <QByteArray>

struct WebAccount {
    QByteArray uid;     // pp_user.uid
    QByteArray group;   // groupid, read by the store
    QByteArray balance; // money, read by the store
    QByteArray name;    // the account name as typed at sign-in (GBK)

    bool signedIn() const { return !uid.isEmpty(); }
};
