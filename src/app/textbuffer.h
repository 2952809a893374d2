#pragma once

#include <QByteArray>
#include <QStringView>

class QTextStream;

namespace kiv::app {

// The UTF-8 bytes a writer puts out, appended to through a pointer: room for a piece is made once,
// then its bytes are written one by one without a call each. What is written goes on to the stream's
// device a block at a time, as it stands, so that a list of thousands of records is never held whole
// and its text is encoded once, here; a stream without a device (a text in memory) or with another
// encoding is given the block as text.
class TextBuffer final
{
public:
    explicit TextBuffer(QTextStream& out);
    // Puts out what is left.
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Room for count more bytes; the pointer is good until the next call.
    char* room(qsizetype count)
    {
        if (m_size + count > m_buffer.size())
            makeRoom(count);
        return m_buffer.data() + m_size;
    }
    // The bytes written up to end, from the pointer room() gave, belong to the text.
    void written(const char* end)
    {
        m_size = end - m_buffer.constData();
        Q_ASSERT(m_size <= m_buffer.size());
    }
    // Puts out what is written so far.
    void flush();

private:
    void makeRoom(qsizetype count);

    QTextStream& m_out;
    QByteArray m_buffer; // the bytes not yet put out, and the room after it
    qsizetype m_size = 0;
};

// The most bytes one UTF-16 character takes in UTF-8 (a pair of surrogates takes four for two).
inline constexpr qsizetype kMaxUtf8Bytes = 3;

// Writes the character at at (and its low surrogate) as UTF-8, the way the stream's encoder writes it:
// a surrogate without its other half becomes "?". Answers the end of what was written; at is moved
// past what was read.
char* writeUtf8Character(char* out, const char16_t*& at, const char16_t* end);

// Writes text as UTF-8 (room: kMaxUtf8Bytes a character); a run of ASCII goes eight characters at a
// time.
char* writeUtf8(char* out, QStringView text);

} // namespace kiv::app
