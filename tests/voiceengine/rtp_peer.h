// The far end's media in the engine tests: a UDP socket on 127.0.0.1 that keeps the RTP the
// engine sends and, once it knows where the engine's media comes from, answers with a tone in
// the agreed codec every 20 ms. An intruder beside it can send another tone to the same place
// from a socket of its own, as someone who guessed the port would.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <netinet/in.h>
#include <thread>
#include <vector>

struct RtpPacket
{
    int pt;
    bool marker;
    uint16_t seq;
    uint32_t ts;
    std::vector<uint8_t> payload;
};

class spRtpPeer
{
public:
    // Answers in payload type `pt` (0 PCMU, 8 PCMA) with a tone of `hz`.
    explicit spRtpPeer(int pt, double hz = 1000);
    ~spRtpPeer();
    spRtpPeer(const spRtpPeer&) = delete;
    spRtpPeer& operator=(const spRtpPeer&) = delete;

    int Port() const { return m_port; }
    std::vector<RtpPacket> Packets();
    // Stops or resumes the answering tone (the far end dies or comes back).
    void SetSending(bool on) { m_sending = on; }
    // Starts an intruder that sends a tone of `hz` from another port to the engine's media.
    void StartIntruder(double hz);
    // Packets the intruder has sent.
    int IntruderPackets() const { return m_intruder_sent; }

private:
    void Run();

    int m_pt;
    double m_hz;
    int m_fd;
    int m_intruder_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_sending{true};
    std::atomic<double> m_intruder_hz{0};
    std::atomic<int> m_intruder_sent{0};
    std::mutex m_mutex; // guards m_packets
    std::vector<RtpPacket> m_packets;
    std::thread m_thread;
};

// G.711 of one sample by the book (ITU-T G.711), kept apart from the engine's own coder.
uint8_t spEncodeG711(int pt, int16_t sample);
