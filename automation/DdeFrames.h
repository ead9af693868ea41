// The messages between the automation server and its clients on the
// server's Unix-domain socket. Every message is one frame: its payload
// length as a 32-bit little-endian number, then the payload.
//
//   request  payload: kind ('E' execute, 'R' request), the topic, a NUL,
//                     then the command text (execute) or the item name
//   answer   payload: 1 (TRUE) or 0 (FALSE), then the item text of a
//                     request (nothing for an execute)
//
// A payload is 1 to kMaxFramePayload bytes. The reader never holds more
// than that: a larger or empty length is refused before anything is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velk::dde {

constexpr size_t kMaxFramePayload = 4096;
constexpr size_t kFrameHeaderSize = 4;

enum class MessageKind : char { Execute = 'E', Request = 'R' };

struct RequestMessage {
    MessageKind kind = MessageKind::Execute;
    std::string topic;
    std::string body;   // the command text or the item name
};

// Whole frames (header and payload); empty when the payload would be too
// large for the limit.
std::string EncodeRequest(const RequestMessage& message);
std::string EncodeAnswer(bool result, const std::string& text);

// The payload of a frame; false for one that is malformed (unknown kind, no
// NUL after the topic, an answer byte other than 0 and 1).
bool DecodeRequest(const std::string& payload, RequestMessage& message);
bool DecodeAnswer(const std::string& payload, bool& result, std::string& text);

// Reads one frame at a time from a byte stream. Want() says how many bytes
// the reader takes next (never more than the rest of the current frame), so
// a caller that reads at most Want() bytes never reads into the next frame.
class FrameReader {
public:
    enum class State { NeedMore, Frame, Bad };
    size_t Want() const;
    // Takes size bytes (at most Want()). Frame: Payload() holds the frame's
    // payload until Reset(). Bad: the length was 0 or over the limit; the
    // reader stays bad.
    State Feed(const char* data, size_t size);
    const std::string& Payload() const { return m_payload; }
    // True while a frame has been started but not finished.
    bool InFrame() const { return m_headerBytes > 0 && m_state != State::Frame; }
    void Reset();

private:
    unsigned char m_header[kFrameHeaderSize] = {};
    size_t m_headerBytes = 0;
    uint32_t m_length = 0;
    std::string m_payload;
    State m_state = State::NeedMore;
};

} // namespace velk::dde
