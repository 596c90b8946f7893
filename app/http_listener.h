// What an HTTP request reports to its user, on the client's worker thread.
#pragma once

// The operations run on the worker thread of spHttpClient and must not touch windows;
// after OnFinished or OnFailed, and after spHttpClient::Stop has returned, none follows.
class spHttpListener
{
public:
    virtual ~spHttpListener() = default;
    // The request was sent and a 2xx answer begins.
    virtual void OnReset() = 0;
    // A piece of the answer's body: at least 4096 bytes, except the last piece.
    virtual void OnData(const unsigned char* data, int length) = 0;
    // The answer is complete; total counts every body byte delivered.
    virtual void OnFinished(int total) = 0;
    // The request failed: status is the HTTP status of an answer outside 2xx, or 0 when
    // no answer came (no connection, refused, TLS peer not trusted, timed out, broken off).
    virtual void OnFailed(int status) = 0;
};
