#!/usr/bin/env python3
"""A local demo calling service for the softphone, on 127.0.0.1 only.

One SIP/UDP service that is registrar, proxy and far end at once, for one demo account:
  - REGISTER with a digest challenge (401), bindings kept in memory;
  - MESSAGE to sip:balance@... with a proxy challenge (407), answered with the balance lines;
  - INVITE to any number with a proxy challenge (407): 100, 180 with the rate information
    (X-Rate-Info), a short ring, 200 with SDP, then every RTP packet echoed back;
  - the call detail (X-Call-Detail) in the answer to the caller's BYE, or in our own BYE when
    the credit runs out; CANCEL while ringing gets 487.
The account's password comes from the environment (DEMO_PASSWORD), never from the command
line that every user may read, or is made up at start; it is printed. With --account-file the
account lasts: its number, password, balance and count of calls are read from that file when
it is there and written to it (mode 0600) at start and after every billed call. Nothing else is
stored on disk but the state folder's pid and account files (mode 0600). With --free-port a
taken port gives way to a free one, which the printed line names. Answers are kept for
retransmissions for 32 seconds (64 * T1), a bounded number of them.
"""

import argparse
import asyncio
import collections
import errno
import hashlib
import html
import math
import os
import re
import secrets
import signal
import sys
import time
from email.utils import formatdate

RING_SECONDS = 1.5
NONCE_LIFETIME = 300
T1, T2 = 0.5, 4.0
ANSWER_LIFETIME = 64 * T1  # a retransmitted request still finds its answer
MAX_ANSWERS = 4096
COMPACT = {"i": "call-id", "f": "from", "t": "to", "v": "via", "m": "contact",
           "l": "content-length", "c": "content-type", "k": "supported"}
# Prefix, destination, price in hundredths per minute.
RATES = [("599", "Cura&#231;ao", 12), ("1", "United States", 1), ("44", "United Kingdom", 2),
         ("49", "Germany", 3), ("33", "France", 3), ("61", "Australia", 4), ("91", "India", 5)]
DEFAULT_RATE = ("", "Elsewhere", 10)


class Message:
    """A parsed SIP request or response."""

    def __init__(self, data):
        text = data.decode("utf-8", "replace")
        head, _, self.body = text.partition("\r\n\r\n")
        lines = head.split("\r\n")
        self.start = lines[0]
        self.headers = []  # (lower-case name, value) in order
        for line in lines[1:]:
            if line[:1] in (" ", "\t") and self.headers:
                name, value = self.headers[-1]
                self.headers[-1] = (name, value + " " + line.strip())
            elif ":" in line:
                name, value = line.split(":", 1)
                name = name.strip().lower()
                self.headers.append((COMPACT.get(name, name), value.strip()))
        parts = self.start.split(" ", 2)
        self.is_request = not parts[0].startswith("SIP/")
        self.method = parts[0] if self.is_request else ""
        self.uri = parts[1] if self.is_request else ""
        self.code = 0 if self.is_request else int(parts[1])

    def get(self, name, default=""):
        for key, value in self.headers:
            if key == name:
                return value
        return default

    def all(self, name):
        return [value for key, value in self.headers if key == name]

    def cseq(self):
        number, _, method = self.get("cseq").partition(" ")
        return int(number or 0), method.strip()


def tag_of(value):
    match = re.search(r";\s*tag=([^;>\s]+)", value)
    return match.group(1) if match else ""


def uri_of(value):
    match = re.search(r"<([^>]*)>", value)
    return match.group(1) if match else value.split(";")[0].strip()


def user_of(uri):
    match = re.match(r"sips?:([^@;>]*)@", uri)
    return match.group(1) if match else ""


def hostport_of(uri):
    match = re.match(r"sips?:(?:[^@]*@)?([^;>?]+)", uri)
    host, _, port = (match.group(1) if match else "").rpartition(":")
    return (host, int(port)) if host and port.isdigit() else ((match.group(1), 5060) if match else None)


def digest_fields(value):
    return dict((k.lower(), v1 or v2) for k, v1, v2 in
                re.findall(r'(\w+)\s*=\s*(?:"([^"]*)"|([^,\s]+))', value))


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


def rate_for(number):
    # The program dials international numbers with the prefix "011" (or "00") in front.
    for international in ("011", "00"):
        if number.startswith(international):
            number = number[len(international):]
            break
    for prefix, country, cents in RATES:
        if number.startswith(prefix):
            return prefix, country, cents
    return DEFAULT_RATE


class Call:
    def __init__(self, invite, source, local_tag):
        self.invite = invite
        self.source = source
        self.call_id = invite.get("call-id")
        self.local_tag = local_tag
        self.number = re.sub(r"[^0-9]", "", user_of(invite.uri).split("%")[0]) or user_of(invite.uri)
        self.prefix, self.country, self.cents = rate_for(self.number)
        self.state = "ringing"
        self.answer = None  # our 200 OK, resent until ACK
        self.started = None
        self.rtp = None
        self.peer_rtp = None
        self.timers = []

    def cancel_timers(self):
        for timer in self.timers:
            timer.cancel()
        self.timers = []


class DemoService(asyncio.DatagramProtocol):
    def __init__(self, host, port, account, account_file=None):
        self.host, self.port = host, port
        self.user, self.password = account["user"], account["password"]
        self.balance = int(account["balance"])  # hundredths
        self.cdr_count = int(account.get("calls", 0))
        self.account_file = account_file
        self.realm = "demo"
        self.transport = None
        self.bindings = {}
        self.calls = {}
        # (call-id, cseq, method, via) -> (time, response bytes), oldest first, for retransmissions
        self.answered = collections.OrderedDict()

    def save_account(self):
        if self.account_file:
            write_account(self.account_file, {"user": self.user, "password": self.password,
                                              "balance": self.balance, "calls": self.cdr_count})

    # -- transport ------------------------------------------------------------------------
    def connection_made(self, transport):
        self.transport = transport

    def datagram_received(self, data, addr):
        try:
            message = Message(data)
        except (ValueError, IndexError):
            return
        if message.is_request:
            self.on_request(message, addr)
        elif message.cseq()[1] == "BYE":
            pass  # the caller answered our BYE

    def send(self, data, addr):
        self.transport.sendto(data, addr)

    # -- responses ------------------------------------------------------------------------
    def response(self, request, code, reason, extra=(), body="", to_tag=""):
        to = request.get("to")
        if to_tag and not tag_of(to):
            to = f"{to};tag={to_tag}"
        lines = [f"SIP/2.0 {code} {reason}"]
        lines += [f"Via: {via}" for via in request.all("via")]
        if code > 100:
            lines += [f"Record-Route: {rr}" for rr in request.all("record-route")]
        lines += [f"From: {request.get('from')}", f"To: {to}",
                  f"Call-ID: {request.get('call-id')}", f"CSeq: {request.get('cseq')}",
                  "Server: softphone demo service"]
        lines += list(extra)
        lines.append(f"Content-Length: {len(body.encode())}")
        return ("\r\n".join(lines) + "\r\n\r\n" + body).encode()

    def reply(self, request, addr, code, reason, extra=(), body="", to_tag=""):
        data = self.response(request, code, reason, extra, body, to_tag)
        number, method = request.cseq()
        self.remember((request.get("call-id"), number, method, request.get("via")), data)
        self.send(data, addr)
        return data

    def remember(self, key, data):
        now = time.monotonic()
        self.answered[key] = (now, data)
        self.answered.move_to_end(key)
        while self.answered:
            oldest = next(iter(self.answered.values()))[0]
            if len(self.answered) <= MAX_ANSWERS and now - oldest < ANSWER_LIFETIME:
                break
            self.answered.popitem(last=False)

    # -- digest authentication ------------------------------------------------------------
    def authorized(self, request, addr, header, challenge_code):
        for value in request.all(header):
            fields = digest_fields(value[len("Digest"):] if value.startswith("Digest") else value)
            nonce = fields.get("nonce", "")
            issued = nonce.split(".")[0]
            if fields.get("username") != self.user or fields.get("realm") != self.realm:
                continue
            if not issued.isdigit() or time.time() - int(issued) > NONCE_LIFETIME:
                continue
            ha1 = md5(f"{self.user}:{self.realm}:{self.password}")
            ha2 = md5(f"{request.method}:{fields.get('uri', '')}")
            if fields.get("qop"):
                expected = md5(f"{ha1}:{nonce}:{fields.get('nc')}:{fields.get('cnonce')}:"
                               f"{fields.get('qop')}:{ha2}")
            else:
                expected = md5(f"{ha1}:{nonce}:{ha2}")
            if secrets.compare_digest(expected, fields.get("response", "")):
                return True
        nonce = f"{int(time.time())}.{secrets.token_hex(8)}"
        name = "WWW-Authenticate" if challenge_code == 401 else "Proxy-Authenticate"
        reason = "Unauthorized" if challenge_code == 401 else "Proxy Authentication Required"
        self.reply(request, addr, challenge_code, reason,
                   [f'{name}: Digest realm="{self.realm}", nonce="{nonce}", algorithm=MD5'],
                   to_tag=secrets.token_hex(4))
        return False

    # -- requests -------------------------------------------------------------------------
    def on_request(self, request, addr):
        number, method = request.cseq()
        key = (request.get("call-id"), number, method, request.get("via"))
        if key in self.answered and request.method != "ACK":
            self.send(self.answered[key][1], addr)  # a retransmission
            return
        handler = {"REGISTER": self.on_register, "MESSAGE": self.on_message,
                   "INVITE": self.on_invite, "ACK": self.on_ack, "BYE": self.on_bye,
                   "CANCEL": self.on_cancel, "OPTIONS": self.on_options}.get(request.method)
        if handler:
            handler(request, addr)
        else:
            self.reply(request, addr, 405, "Method Not Allowed",
                       ["Allow: REGISTER, MESSAGE, INVITE, ACK, BYE, CANCEL, OPTIONS"])

    def on_options(self, request, addr):
        self.reply(request, addr, 200, "OK", to_tag=secrets.token_hex(4))

    def on_register(self, request, addr):
        if not self.authorized(request, addr, "authorization", 401):
            return
        contact = request.get("contact")
        match = re.search(r"expires=(\d+)", contact) or re.match(r"(\d+)", request.get("expires"))
        expires = min(int(match.group(1)) if match else 3600, 3600)
        if expires:
            self.bindings[self.user] = (contact, time.time() + expires)
        else:
            self.bindings.pop(self.user, None)
        extra = [f"Contact: <{uri_of(contact)}>;expires={expires}"] if expires else []
        self.reply(request, addr, 200, "OK", extra, to_tag=secrets.token_hex(4))

    def on_message(self, request, addr):
        if user_of(request.uri) != "balance":
            self.reply(request, addr, 404, "Not Found", to_tag=secrets.token_hex(4))
            return
        if not self.authorized(request, addr, "proxy-authorization", 407):
            return
        body = (f"balance={self.balance}\ncurrency=USD\nmask=#,##0.00\n"
                f"account={self.user}\nstatus=active\n")
        self.reply(request, addr, 200, "OK", ["Content-Type: text/plain"], body,
                   to_tag=secrets.token_hex(4))

    def rate_header(self, call):
        time_left = self.balance * 60 // call.cents if call.cents else 0
        return (f'X-Rate-Info: balance={self.balance};time_left={time_left};plan="Demo";'
                f'currency="USD";init_interval=60;init_rate={call.cents / 100:.4f};'
                f'incr_interval=60;incr_rate={call.cents / 100:.4f};display_mask="#,##0.00";'
                f'e164code={call.prefix or 0};country="{call.country}"')

    def on_invite(self, request, addr):
        if tag_of(request.get("to")):
            self.reply(request, addr, 488, "Not Acceptable Here")  # no re-INVITE here
            return
        if not self.authorized(request, addr, "proxy-authorization", 407):
            return
        call = Call(request, addr, secrets.token_hex(6))
        self.calls[call.call_id] = call
        self.reply(request, addr, 100, "Trying")
        if self.balance <= 0:
            self.reply(request, addr, 402, "Payment Required", to_tag=call.local_tag)
            self.calls.pop(call.call_id, None)
            return
        self.reply(request, addr, 180, "Ringing",
                   [f"Contact: <sip:{call.number}@{self.host}:{self.port}>", self.rate_header(call)],
                   to_tag=call.local_tag)
        loop = asyncio.get_running_loop()
        call.timers.append(loop.call_later(RING_SECONDS, lambda: loop.create_task(self.answer(call))))

    async def answer(self, call):
        if call.state != "ringing":
            return
        loop = asyncio.get_running_loop()
        call.peer_rtp = sdp_address(call.invite.body)
        call.rtp, _ = await loop.create_datagram_endpoint(
            lambda: Echo(call), local_addr=(self.host, 0))
        port = call.rtp.get_extra_info("sockname")[1]
        sdp = (f"v=0\r\no=demo {int(time.time())} 1 IN IP4 {self.host}\r\ns=demo\r\n"
               f"c=IN IP4 {self.host}\r\nt=0 0\r\nm=audio {port} RTP/AVP 0 8 101\r\n"
               f"a=rtpmap:0 PCMU/8000\r\na=rtpmap:8 PCMA/8000\r\n"
               f"a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-15\r\na=sendrecv\r\n")
        call.state = "answered"
        call.started = time.time()
        call.answer = self.reply(call.invite, call.source, 200, "OK",
                                 [f"Contact: <sip:{call.number}@{self.host}:{self.port}>",
                                  "Content-Type: application/sdp", self.rate_header(call)],
                                 sdp, to_tag=call.local_tag)
        self.resend_answer(call, T1)
        time_left = self.balance * 60 / call.cents if call.cents else 3600
        call.timers.append(loop.call_later(max(time_left, 1), lambda: self.out_of_credit(call)))

    def resend_answer(self, call, interval):
        if call.state != "answered" or call.answer is None:
            return
        if interval > 32:
            self.end_call(call, send_bye=True)
            return
        loop = asyncio.get_running_loop()
        call.timers.append(loop.call_later(interval, lambda: (
            self.send(call.answer, call.source) if call.state == "answered" else None,
            self.resend_answer(call, min(interval * 2, T2)))))

    def on_ack(self, request, addr):
        call = self.calls.get(request.get("call-id"))
        if call and call.state == "answered" and request.cseq()[0] == call.invite.cseq()[0]:
            call.state = "talking"

    def call_detail(self, call):
        seconds = time.time() - call.started if call.started else 0.0
        duration = int(round(seconds))
        cost = math.ceil(seconds / 60) * call.cents  # every minute begun is paid
        self.balance = max(self.balance - cost, 0)
        self.cdr_count += 1
        self.save_account()
        return (f'X-Call-Detail: status="completed";account="{self.user}";balance={self.balance};'
                f'dialed_number="{call.number}";cost={cost};duration={duration};'
                f'cdr_id="demo-{self.cdr_count}";call_id="{call.call_id}";currency="USD";'
                f'date="{formatdate(usegmt=True)}";display_mask="#,##0.00";'
                f'location="{html.unescape(call.country)}"')

    def on_bye(self, request, addr):
        call = self.calls.get(request.get("call-id"))
        if not call:
            self.reply(request, addr, 481, "Call/Transaction Does Not Exist")
            return
        extra = [self.call_detail(call)] if call.started else []
        self.reply(request, addr, 200, "OK", extra)
        self.end_call(call, send_bye=False)

    def on_cancel(self, request, addr):
        call = self.calls.get(request.get("call-id"))
        if not call or call.state != "ringing":
            self.reply(request, addr, 481, "Call/Transaction Does Not Exist")
            return
        self.reply(request, addr, 200, "OK", to_tag=call.local_tag)
        self.reply(call.invite, call.source, 487, "Request Terminated", to_tag=call.local_tag)
        self.end_call(call, send_bye=False)

    def out_of_credit(self, call):
        if call.state in ("answered", "talking"):
            self.end_call(call, send_bye=True)

    def end_call(self, call, send_bye):
        call.cancel_timers()
        if send_bye and call.state in ("answered", "talking"):
            contact = uri_of(call.invite.get("contact"))
            target = hostport_of(contact) or call.source
            lines = [f"BYE {contact} SIP/2.0",
                     f"Via: SIP/2.0/UDP {self.host}:{self.port};branch=z9hG4bK{secrets.token_hex(8)};rport",
                     f"From: {call.invite.get('to')};tag={call.local_tag}",
                     f"To: {call.invite.get('from')}", f"Call-ID: {call.call_id}",
                     "CSeq: 1 BYE", "Max-Forwards: 70", self.call_detail(call), "Content-Length: 0"]
            self.send(("\r\n".join(lines) + "\r\n\r\n").encode(), target)
        call.state = "ended"
        if call.rtp:
            call.rtp.close()
        self.calls.pop(call.call_id, None)


class Echo(asyncio.DatagramProtocol):
    """Sends every RTP packet of a call back to the caller."""

    def __init__(self, call):
        self.call = call
        self.transport = None

    def connection_made(self, transport):
        self.transport = transport

    def datagram_received(self, data, addr):
        self.transport.sendto(data, self.call.peer_rtp or addr)


def sdp_address(body):
    host = re.search(r"^c=IN IP4 (\S+)", body, re.M)
    port = re.search(r"^m=audio (\d+)", body, re.M)
    return (host.group(1), int(port.group(1))) if host and port else None


ACCOUNT_FILE_MAX_BYTES = 4096  # a few short lines
ACCOUNT_NUMBER_MAX_DIGITS = 12


def plain_number(text, required=True):
    return (not required and text is None) or (
        text is not None and text.isascii() and text.isdigit()
        and len(text) <= ACCOUNT_NUMBER_MAX_DIGITS)


def plain_word(text):
    return bool(text) and text.isascii() and text.isprintable() and " " not in text


def read_account(path):
    """The account kept in PATH ("name=value" lines), or None when there is none. A file that
    is not one (too large, not text, a field missing or unusable) is refused in one line that
    names it and the way out."""
    way_out = "start afresh with tools/run.sh --fresh, or remove it"
    damaged = ValueError(f"{path} is not a demo account file: {way_out}")
    try:
        with open(path, "rb") as f:
            data = f.read(ACCOUNT_FILE_MAX_BYTES + 1)
    except FileNotFoundError:
        return None
    except OSError as error:
        raise ValueError(f"{path} cannot be read ({error.strerror}): {way_out}") from None
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        raise damaged from None
    fields = dict(line.split("=", 1) for line in text.splitlines() if "=" in line)
    if (len(data) > ACCOUNT_FILE_MAX_BYTES or not plain_word(fields.get("user"))
            or not plain_word(fields.get("password")) or not plain_number(fields.get("balance"))
            or not plain_number(fields.get("calls"), required=False)):
        raise damaged
    return fields


def write_account(path, fields):
    """Replaces PATH at once with FIELDS, readable by this user only."""
    os.makedirs(os.path.dirname(path) or ".", mode=0o700, exist_ok=True)
    tmp = path + ".new"
    fd = os.open(tmp, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write("".join(f"{key}={value}\n" for key, value in fields.items()))
    os.replace(tmp, path)


async def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=5060)
    parser.add_argument("--free-port", action="store_true",
                        help="take a free port when the port is taken")
    parser.add_argument("--user", default="demo")
    parser.add_argument("--balance", type=int, default=1000, help="hundredths of a dollar")
    parser.add_argument("--account-file", help="keep the account in this file between runs")
    args = parser.parse_args()
    host = "127.0.0.1"  # never another interface
    loop = asyncio.get_running_loop()
    password = os.environ.pop("DEMO_PASSWORD", "")
    account = read_account(args.account_file) if args.account_file else None
    if account is None:
        account = {"user": args.user, "password": password or secrets.token_urlsafe(9),
                   "balance": args.balance, "calls": 0}
    service = DemoService(host, args.port, account, args.account_file)
    try:
        transport, _ = await loop.create_datagram_endpoint(lambda: service,
                                                           local_addr=(host, args.port))
    except OSError as error:
        if error.errno != errno.EADDRINUSE:
            raise
        if not args.free_port:
            raise ValueError(f"port {args.port} on {host} is taken by another program: stop it, "
                             "give another port (--port N) or let the service take a free one "
                             "(--free-port)") from error
        transport, _ = await loop.create_datagram_endpoint(lambda: service, local_addr=(host, 0))
    service.port = transport.get_extra_info("sockname")[1]
    service.save_account()
    print(f"proxy={host} port={service.port} user={service.user} password={service.password}",
          flush=True)
    stop = loop.create_future()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set_result, None)
    await stop
    transport.close()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except (OSError, ValueError) as error:
        print(f"demo service: {error}", file=sys.stderr)
        sys.exit(1)
