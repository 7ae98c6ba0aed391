#pragma once

#include <juce_core/juce_core.h>

/** Deepest element nesting that outside XML (preset files, host state blocks, patch texts)
    may have. Our own documents nest two deep; the framework's parser recurses once per level,
    so a document nested many thousands deep would otherwise overflow the stack. */
constexpr int maxUntrustedXmlDepth = 64;

/** The framework's parser measures a text value again at every entity reference in it, so
    its work grows with the number of references times the length of the text. Our own
    state blocks (about 30 kB with a few thousand references) need about 10^8; a hostile
    block of megabytes full of references would take minutes. */
constexpr double maxUntrustedXmlEntityWork = 2.0e9;

/** A document type declaration may define internal entities, and the parser expands every
    reference in full; these bound what the references of one document can expand to. */
constexpr int maxUntrustedDocumentTypeLength = 1024;
constexpr double maxUntrustedEntityExpansion = 1.0e7;

/** True when no element in the text is nested deeper than maximumDepth. Comments, CDATA,
    processing instructions and the DOCTYPE are skipped; quoted attribute values are not
    mistaken for markup. */
bool isXmlNestingWithin (const juce::String& text, int maximumDepth = maxUntrustedXmlDepth);

/** The text's document type declaration, from its "<!DOCTYPE" (in any letter case) to the
    ">" that closes it: for a bare declaration the first ">" outside quotes, with an internal
    subset the first one after it; never less than the framework's parser reads as the
    declaration, and the rest of the text when nothing closes it. Empty without one. */
juce::String findDocumentTypeDeclaration (const juce::String& text);

/** True when references times length stay within maxUntrustedXmlEntityWork. */
bool isXmlParseWorkBounded (const juce::String& text);

/** True without a document type declaration, or with one short declaration that has no
    references of its own and whose references cannot expand beyond
    maxUntrustedEntityExpansion characters in all. A second declaration is refused. */
bool isDocumentTypeExpansionBounded (const juce::String& text);

/** Parses outside XML text. Refuses text nested deeper than maxUntrustedXmlDepth and text
    whose parse work is not bounded (isXmlParseWorkBounded). A document type declaration is
    refused unless allowDocumentType, and then accepted only while its expansion is bounded.
    Being text, the document has no input source, so nothing it refers to is ever fetched. */
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text, bool allowDocumentType = false);

/** Reads an outside file's text (UTF-8, or UTF-16 with a byte-order mark) when it is an
    existing, non-empty file of at most maxBytes that reads completely; false otherwise. */
bool readUntrustedTextFile (const juce::File& file, juce::int64 maxBytes, juce::String& text);

/** The XML of a binary state block, read as AudioProcessor::getXmlFromBinary reads it (the
    "VC2!" magic, a positive length, at most the bytes present), through parseUntrustedXml. */
std::unique_ptr<juce::XmlElement> parseUntrustedXmlStateBlock (const void* data, int sizeInBytes);
