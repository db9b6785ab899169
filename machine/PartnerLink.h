#pragma once
// Texts to the partner station on UDP port 6300: the run engine's "NGDATA" notice of a saved
// board and the review window's code notices (through TFormPublicFunc.SendToPartner). The
// partner is gPartnerHost, or the subnet broadcast address of this computer while that is empty.
// User-interface thread only.

#include <QString>

#include <functional>

inline constexpr int kPartnerPort = 6300;

// The partner address of the review settings; empty: the broadcast address (gBroadcastAddress).
extern QString gPartnerHost;

// The port the texts go to: kPartnerPort unless a test has set another.
int PartnerPort();
void SetPartnerPort(int port);

// Sends text as one datagram to host (empty: the partner) on the partner port; true when sent.
bool SendToPartner(const QString &text, const QString &host = QString());
// One text to the partner; true when sent.
using PartnerSend = std::function<bool(const QString &text)>;
// The "NGDATA" notice through send (unset: SendToPartner), sent once more when the first send
// fails. True when one send worked.
bool SendNgDataNotice(const PartnerSend &send = {});
