/*
 * Builds the frames of the automation protocol and takes them apart again. The Encode functions
 * assemble a payload and pass it to Frame, which puts the length in front. On the receiving side
 * FrameReader gathers one payload from pieces of whatever size, and the Decode functions take that
 * payload without its header. For each frame the reader is used in the order Want, Feed, Payload,
 * Reset.
 */
#include "automation/DdeFrames.h"

#include <algorithm>

namespace velk::dde {

namespace {

std::string Frame(const std::string& payload)
{
    if (payload.empty() || payload.size() > kMaxFramePayload)
        return {};
    const uint32_t n = static_cast<uint32_t>(payload.size());
    std::string frame;
    frame.reserve(kFrameHeaderSize + payload.size());
    // Low byte first on every machine: a payload of 300 bytes gets the header 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        frame.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    frame += payload;
    return frame;
}

} // namespace

std::string EncodeRequest(const RequestMessage& message)
{
    std::string payload(1, static_cast<char>(message.kind));
    payload += message.topic;
    payload.push_back('\0');
    payload += message.body;
    return Frame(payload);
}

std::string EncodeAnswer(bool result, const std::string& text)
{
    std::string payload(1, result ? '\1' : '\0');
    payload += text;
    return Frame(payload);
}

bool DecodeRequest(const std::string& payload, RequestMessage& message)
{
    if (payload.empty())
        return false;
    const char kind = payload[0];
    if (kind != static_cast<char>(MessageKind::Execute) && kind != static_cast<char>(MessageKind::Request))
        return false;
    // The first NUL after the kind byte ends the topic; a later one stays part of the body.
    const size_t nul = payload.find('\0', 1);
    if (nul == std::string::npos)
        return false;
    message.kind = static_cast<MessageKind>(kind);
    message.topic = payload.substr(1, nul - 1);
    message.body = payload.substr(nul + 1);
    return true;
}

bool DecodeAnswer(const std::string& payload, bool& result, std::string& text)
{
    if (payload.empty() || (payload[0] != '\0' && payload[0] != '\1'))
        return false;
    result = payload[0] == '\1';
    text = payload.substr(1);
    return true;
}

size_t FrameReader::Want() const
{
    switch (m_state) {
    case State::Bad:
    case State::Frame:
        return 0;
    case State::NeedMore:
        break;
    }
    // The header is asked for alone, because the payload's length is unknown until its four bytes
    // are in.
    if (m_headerBytes < kFrameHeaderSize)
        return kFrameHeaderSize - m_headerBytes;
    return m_length - m_payload.size();
}

FrameReader::State FrameReader::Feed(const char* data, size_t size)
{
    // Bytes beyond Want() are ignored, not kept for the next frame. One call therefore fills the
    // header or the payload, not both.
    size = std::min(size, Want());
    while (size > 0 && m_state == State::NeedMore) {
        if (m_headerBytes < kFrameHeaderSize) {
            m_header[m_headerBytes++] = static_cast<unsigned char>(*data++);
            --size;
            if (m_headerBytes == kFrameHeaderSize) {
                m_length = static_cast<uint32_t>(m_header[0]) | (static_cast<uint32_t>(m_header[1]) << 8) |
                           (static_cast<uint32_t>(m_header[2]) << 16) | (static_cast<uint32_t>(m_header[3]) << 24);
                if (m_length == 0 || m_length > kMaxFramePayload) {
                    m_state = State::Bad;
                    break;
                }
                m_payload.reserve(m_length);
            }
            continue;
        }
        const size_t take = std::min<size_t>(size, m_length - m_payload.size());
        m_payload.append(data, take);
        data += take;
        size -= take;
        if (m_payload.size() == m_length)
            m_state = State::Frame;
    }
    return m_state;
}

void FrameReader::Reset()
{
    // After a bad length there is no telling where the next frame begins, so the stream cannot be
    // picked up again.
    if (m_state == State::Bad)
        return;
    m_headerBytes = 0;
    m_length = 0;
    m_payload.clear();
    m_state = State::NeedMore;
}

} // namespace velk::dde
