// The records the engine hands to the listener, with storage for their texts: the balance
// answer, rate information and the call detail, read from the service's "key=value" fields.
// A number that is not a number or lies outside what its field can mean (a negative duration,
// a balance past the record's range) is refused: it is named in `refused` and never used.
#pragma once

#include "engine/engine_contract.h"
#include "voiceengine/sip_text.h"

#include <string>

// The balance answer's body: balance (hundredths), currency, mask, account, status.
struct spBalanceData
{
    int balance = 0;
    std::string currency, display_mask, account, status;
    std::string refused; // the fields refused, comma-separated

    // Fields of the answer's body; a missing account is `user`.
    static spBalanceData FromFields(const spFieldMap& fields, const std::string& user);
    // The record points into this object, which must outlive it.
    spBalanceInfo Record() const;
};

// Rate information of a call (X-Rate-Info).
struct spRateData
{
    int balance = 0, time_left = 0, init_interval = 60, incr_interval = 60, e164code = 0;
    double init_rate = 0.0, incr_rate = 0.0;
    std::string plan, currency, display_mask, country;
    std::string refused;

    static spRateData FromFields(const spFieldMap& fields);
    spRateInfo Record() const;
};

// The call detail of an ended call (X-Call-Detail), or built from what the engine knows.
struct spCallDetailData
{
    int call_id = 0, balance = 0, cost = 0, duration = 0;
    std::string status, account, dialed_number, cdr_id, call_id_str, currency, date, display_mask,
        location;
    std::string refused;

    // The detail the engine can tell by itself; `fields` (possibly empty) then override it,
    // each refused number keeping what the engine knows.
    void Apply(const spFieldMap& fields);
    spCallDetailInfo Record() const;
};
