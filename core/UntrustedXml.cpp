#include "UntrustedXml.h"

#include <algorithm>
#include <cstring>

namespace
{
    /** Index just past the first occurrence of terminator at or after from, or the end. */
    size_t skipPast (const char* text, size_t length, size_t from, const char* terminator)
    {
        const auto n = std::strlen (terminator);
        for (size_t i = from; i + n <= length; ++i)
            if (std::memcmp (text + i, terminator, n) == 0)
                return i + n;
        return length;
    }

    /** The length of a document type declaration at the start of the text, to just past the
        ">" that closes it, or the whole text. Two readings are taken and the longer one wins,
        so that the guard always sees at least what any reader takes as the declaration: XML
        closes it at the first ">" outside quotes and outside its internal subset in brackets
        (a bare declaration has none, so that is its first ">" outside quotes); the
        framework's parser closes it where its count of "<" and ">" comes back to zero,
        quotes or not. */
    size_t documentTypeLength (const char* text, size_t length)
    {
        size_t xmlEnd = length;
        char quote = 0;
        bool subset = false;
        for (size_t i = 2; i < length; ++i)
        {
            const char c = text[i];
            if (quote != 0)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '[')
                subset = true;
            else if (c == ']')
                subset = false;
            else if (c == '>' && ! subset)
            {
                xmlEnd = i + 1;
                break;
            }
        }

        size_t parserEnd = length;
        int open = 1;
        for (size_t i = 1; i < length; ++i)
        {
            if (text[i] == '<')
                ++open;
            else if (text[i] == '>' && --open == 0)
            {
                parserEnd = i + 1;
                break;
            }
        }

        return std::max (xmlEnd, parserEnd);
    }
}

juce::String findDocumentTypeDeclaration (const juce::String& xmlText)
{
    const auto start = xmlText.indexOfIgnoreCase ("<!DOCTYPE");
    if (start < 0)
        return {};

    // The markup that matters is ASCII: work on the UTF-8 bytes from the declaration on.
    const auto tail = xmlText.substring (start);
    const char* text = tail.toRawUTF8();
    const auto length = std::strlen (text);
    return juce::String::fromUTF8 (text, (int) documentTypeLength (text, length));
}

bool isXmlNestingWithin (const juce::String& xmlText, int maximumDepth)
{
    const char* text = xmlText.toRawUTF8();
    const size_t length = std::strlen (text);
    int depth = 0;

    for (size_t i = 0; i < length;)
    {
        if (text[i] != '<')
        {
            ++i;
            continue;
        }

        const char next = i + 1 < length ? text[i + 1] : 0;
        if (next == '?')
        {
            i = skipPast (text, length, i + 2, "?>");
        }
        else if (std::strncmp (text + i, "<!--", 4) == 0)
        {
            i = skipPast (text, length, i + 4, "-->");
        }
        else if (std::strncmp (text + i, "<![CDATA[", 9) == 0)
        {
            i = skipPast (text, length, i + 9, "]]>");
        }
        else if (next == '!')
        {
            // A declaration; an internal subset in brackets runs to its "]>".
            const auto close = skipPast (text, length, i + 2, ">");
            const auto open = skipPast (text, length, i + 2, "[");
            i = open < close ? skipPast (text, length, open, "]") : close;
            if (open < close)
                i = skipPast (text, length, i, ">");
        }
        else if (next == '/')
        {
            --depth;
            i = skipPast (text, length, i + 2, ">");
        }
        else
        {
            if (++depth > maximumDepth)
                return false;

            // To the end of the tag, stepping over quoted attribute values.
            size_t j = i + 1;
            char quote = 0;
            for (; j < length; ++j)
            {
                const char c = text[j];
                if (quote != 0)
                    quote = c == quote ? 0 : quote;
                else if (c == '"' || c == '\'')
                    quote = c;
                else if (c == '>')
                    break;
            }
            if (j < length && j > i + 1 && text[j - 1] == '/')
                --depth;
            i = j + 1;
        }
    }
    return true;
}

bool isXmlParseWorkBounded (const juce::String& xmlText)
{
    const char* text = xmlText.toRawUTF8();
    const auto length = (double) std::strlen (text);
    double entities = 0;
    for (const char* c = text; *c != 0; ++c)
        entities += *c == '&' ? 1.0 : 0.0;

    return entities * length <= maxUntrustedXmlEntityWork;
}

bool isDocumentTypeExpansionBounded (const juce::String& text)
{
    const auto declaration = findDocumentTypeDeclaration (text);
    if (declaration.isEmpty())
        return true;

    // A document has one declaration, before its root; a second one would be the one the
    // parser reads behind a harmless first one in a comment.
    if (text.indexOfIgnoreCase (text.indexOfIgnoreCase ("<!DOCTYPE") + 1, "<!DOCTYPE") >= 0)
        return false;

    // With no reference inside the declaration (no entity made of other entities), every
    // reference expands to at most the whole declaration.
    if (declaration.containsChar ('&') || declaration.containsChar ('%'))
        return false;

    double references = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        references += *p == '&' ? 1.0 : 0.0;

    return declaration.length() <= maxUntrustedDocumentTypeLength
        && references * (double) declaration.length() <= maxUntrustedEntityExpansion;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, bool allowDocumentType)
{
    if (text.isEmpty() || ! isXmlNestingWithin (text) || ! isXmlParseWorkBounded (text))
        return {};

    if (allowDocumentType ? ! isDocumentTypeExpansionBounded (text) : text.containsIgnoreCase ("<!DOCTYPE"))
        return {};

    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlStateBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != juce::ByteOrder::littleEndianInt ("VC2!"))
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return {};

    return parseUntrustedXml (juce::String::fromUTF8 (bytes + 8, juce::jmin (sizeInBytes - 8, length)));
}

bool readUntrustedTextFile (const juce::File& file, juce::int64 maxBytes, juce::String& text)
{
    if (! file.existsAsFile())
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    const auto size = in.getTotalLength();
    if (size <= 0 || size > maxBytes)
        return false;

    juce::MemoryBlock data;
    if (in.readIntoMemoryBlock (data, (ssize_t) size) != (size_t) size)
        return false;

    text = juce::String::createStringFromData (data.getData(), (int) data.getSize());
    return true;
}
