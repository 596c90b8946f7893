// Billing records from the service's fields.
#include "voiceengine/billing_records.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
// Reads fields, keeping the names of those refused.
class FieldReader
{
public:
    // Holds references to the fields and to the record's refused text, so it must not outlive
    // either; each refusal appends to that text.
    FieldReader(const spFieldMap& fields, std::string& refused)
        : m_fields(fields), m_refused(refused)
    {
    }

    // A whole number within [low, high]; `fallback` when absent or empty, or refused.
    int Int(const char* key, int fallback, long long low = INT_MIN, long long high = INT_MAX)
    {
        // An absent or empty field gives the fallback without being named as refused.
        const std::string* text = Find(key);
        if (!text)
            return fallback;
        // strtoll reports overflow only by setting ERANGE and never clears errno, so it is reset
        // here.
        errno = 0;
        char* end = nullptr;
        const long long value = std::strtoll(text->c_str(), &end, 10);
        // Text with no digits ("abc") leaves end on its first character, and a trailing part
        // ("12x") leaves end on 'x': both are refused, as is "-5" when low is 0.
        if (errno != 0 || *end != '\0' || value < low || value > high)
            return Refuse(key, fallback);
        return static_cast<int>(value);
    }

    // An amount per interval: a finite number, not negative.
    double Rate(const char* key, double fallback)
    {
        const std::string* text = Find(key);
        if (!text)
            return fallback;
        char* end = nullptr;
        const double value = std::strtod(text->c_str(), &end);
        // "nan" and "inf" parse but fail isfinite; "-0.5" and "2e9" fall outside [0, MAX_RATE];
        // each of these returns the fallback and is named.
        if (*end != '\0' || !std::isfinite(value) || value < 0.0 || value > MAX_RATE)
            return Refuse(key, fallback);
        return value;
    }

private:
    static constexpr double MAX_RATE = 1e9;

    const std::string* Find(const char* key) const
    {
        const auto it = m_fields.find(key);
        return it == m_fields.end() || it->second.empty() ? nullptr : &it->second;
    }

    template <typename T> T Refuse(const char* key, T fallback)
    {
        // Refusing "cost" and then "duration" gives "cost, duration".
        m_refused += (m_refused.empty() ? "" : ", ") + std::string(key);
        return fallback;
    }

    const spFieldMap& m_fields;
    std::string& m_refused;
};

// An interval may be at most a day; a country code at most six digits.
constexpr long long MAX_INTERVAL_S = 86400;
constexpr long long MAX_COUNTRY_CODE = 999999;

// The amount mask travels as "mask" or "display_mask".
std::string Mask(const spFieldMap& fields, const std::string& fallback)
{
    // display_mask is looked up with mask's result as its fallback, so display_mask wins when both
    // are present.
    return spFieldText(fields, "display_mask", spFieldText(fields, "mask", fallback));
}
} // namespace

spBalanceData spBalanceData::FromFields(const spFieldMap& fields, const std::string& user)
{
    spBalanceData data;
    // The reader writes its refusals straight into data.refused.
    FieldReader read(fields, data.refused);
    data.balance = read.Int("balance", 0);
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
    // Value-initialised, so any member of the record that is not set below is zero.
    spBalanceInfo info{};
    info.balance = balance;
    // These pointers point into this object's strings and stay valid only while it lives
    // unchanged.
    info.currency = currency.c_str();
    info.display_mask = display_mask.c_str();
    info.account = account.c_str();
    info.status = status.c_str();
    return info;
}

spRateData spRateData::FromFields(const spFieldMap& fields)
{
    spRateData data;
    FieldReader read(fields, data.refused);
    data.balance = read.Int("balance", 0);
    data.time_left = read.Int("time_left", 0, 0);
    data.plan = spFieldText(fields, "plan", "");
    data.currency = spFieldText(fields, "currency", "");
    // The fallbacks are the struct's defaults of 60, so an absent or refused interval stays 60;
    // the lower bound of 1 keeps out a zero interval.
    data.init_interval = read.Int("init_interval", data.init_interval, 1, MAX_INTERVAL_S);
    data.init_rate = read.Rate("init_rate", 0.0);
    data.incr_interval = read.Int("incr_interval", data.incr_interval, 1, MAX_INTERVAL_S);
    data.incr_rate = read.Rate("incr_rate", 0.0);
    data.display_mask = Mask(fields, "");
    data.e164code = read.Int("e164code", 0, 0, MAX_COUNTRY_CODE);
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
    // Each field falls back to the value already held, so an absent field or a refused number
    // keeps what the engine knows. refused is appended to and never cleared, so names from earlier
    // calls stay.
    FieldReader read(fields, refused);
    status = spFieldText(fields, "status", status);
    account = spFieldText(fields, "account", account);
    balance = read.Int("balance", balance);
    dialed_number = spFieldText(fields, "dialed_number", dialed_number);
    // Cost and duration must not be negative; the balance may be.
    cost = read.Int("cost", cost, 0);
    duration = read.Int("duration", duration, 0);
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
    // call_id is never read from the fields: it only comes from the engine.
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
