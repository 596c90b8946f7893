// Billing records from the service's fields.
#include "voiceengine/billing_records.h"

#include <climits>

namespace
{
int ClampInt(long long value)
{
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

int Int(const spFieldMap& fields, const char* key, int fallback)
{
    return ClampInt(spFieldInt(fields, key, fallback));
}

// The amount mask travels as "mask" or "display_mask".
std::string Mask(const spFieldMap& fields, const std::string& fallback)
{
    return spFieldText(fields, "display_mask", spFieldText(fields, "mask", fallback));
}
} // namespace

spBalanceData spBalanceData::FromFields(const spFieldMap& fields, const std::string& user)
{
    spBalanceData data;
    data.balance = Int(fields, "balance", 0);
    data.currency = spFieldText(fields, "currency", "");
    data.display_mask = Mask(fields, "");
    data.account = spFieldText(fields, "account", "");
    if (data.account.empty())
        data.account = user;
    data.status = spFieldText(fields, "status", "");
    return data;
}

spBalanceInfo spBalanceData::Record() const
{
    spBalanceInfo info{};
    info.balance = balance;
    info.currency = currency.c_str();
    info.display_mask = display_mask.c_str();
    info.account = account.c_str();
    info.status = status.c_str();
    return info;
}

spRateData spRateData::FromFields(const spFieldMap& fields)
{
    spRateData data;
    data.balance = Int(fields, "balance", 0);
    data.time_left = Int(fields, "time_left", 0);
    data.plan = spFieldText(fields, "plan", "");
    data.currency = spFieldText(fields, "currency", "");
    data.init_interval = Int(fields, "init_interval", data.init_interval);
    data.init_rate = spFieldDouble(fields, "init_rate", 0.0);
    data.incr_interval = Int(fields, "incr_interval", data.incr_interval);
    data.incr_rate = spFieldDouble(fields, "incr_rate", 0.0);
    data.display_mask = Mask(fields, "");
    data.e164code = Int(fields, "e164code", 0);
    data.country = spFieldText(fields, "country", "");
    return data;
}

spRateInfo spRateData::Record() const
{
    spRateInfo info{};
    info.balance = balance;
    info.time_left = time_left;
    info.plan = plan.c_str();
    info.currency = currency.c_str();
    info.init_interval = init_interval;
    info.init_rate = init_rate;
    info.incr_interval = incr_interval;
    info.incr_rate = incr_rate;
    info.display_mask = display_mask.c_str();
    info.e164code = e164code;
    info.country = country.c_str();
    return info;
}

void spCallDetailData::Apply(const spFieldMap& fields)
{
    status = spFieldText(fields, "status", status);
    account = spFieldText(fields, "account", account);
    balance = Int(fields, "balance", balance);
    dialed_number = spFieldText(fields, "dialed_number", dialed_number);
    cost = Int(fields, "cost", cost);
    duration = Int(fields, "duration", duration);
    cdr_id = spFieldText(fields, "cdr_id", cdr_id);
    // The service's own call reference; the record's call_id stays the engine's id.
    call_id_str = spFieldText(fields, "call_id_str", spFieldText(fields, "call_id", call_id_str));
    currency = spFieldText(fields, "currency", currency);
    date = spFieldText(fields, "date", date);
    display_mask = Mask(fields, display_mask);
    location = spFieldText(fields, "location", location);
}

spCallDetailInfo spCallDetailData::Record() const
{
    spCallDetailInfo info{};
    info.call_id = call_id;
    info.status = status.c_str();
    info.account = account.c_str();
    info.balance = balance;
    info.dialed_number = dialed_number.c_str();
    info.cost = cost;
    info.duration = duration;
    info.cdr_id = cdr_id.c_str();
    info.call_id_str = call_id_str.c_str();
    info.currency = currency.c_str();
    info.date = date.c_str();
    info.display_mask = display_mask.c_str();
    info.location = location.c_str();
    return info;
}
