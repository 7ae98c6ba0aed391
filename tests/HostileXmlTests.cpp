// The nesting guard in front of every parse of outside XML.
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "HostileSupport.h"
#include "UntrustedXml.h"

namespace
{
    // nested (2) gives two opening tags, the inner text and two closing tags. Each tag carries an
    // attribute, so the depth count also has to get past quoted values.
    juce::String nested (int depth, const juce::String& inner = {})
    {
        return juce::String::repeatedString ("<a x=\"1\">", depth) + inner + juce::String::repeatedString ("</a>", depth);
    }
}

TEST (HostileXml, NestingIsMeasuredAsTheParserSeesIt)
{
    struct Case
    {
        const char* name;
        juce::String text;
        bool within;
    };
    // The limit is inclusive: exactly maxUntrustedXmlDepth levels pass, one more fails, and a root
    // around a document at the limit is already too deep. Siblings do not add up, so 10000
    // self-closing elements stay shallow. Tags inside comments, CDATA, attribute values and entity
    // declarations are not elements and must not count.
    const Case cases[] = {
        { "flat", "<?xml version=\"1.0\"?><R><P id=\"a\" value=\"1\"/><P id=\"b\" value=\"2\"/></R>", true },
        { "atTheLimit", nested (maxUntrustedXmlDepth), true },
        { "oneBeyond", nested (maxUntrustedXmlDepth + 1), false },
        { "selfClosingSiblings", "<R>" + juce::String::repeatedString ("<P/>", 10000) + "</R>", true },
        { "unclosed", juce::String::repeatedString ("<a>", 200), false },
        { "markupInComments", "<R><!-- " + juce::String::repeatedString ("<a>", 200) + " --></R>", true },
        { "markupInCdata", "<R><![CDATA[" + juce::String::repeatedString ("<a>", 200) + "]]></R>", true },
        { "angleInAttribute", "<R v=\"a>b\"><P w='/>'/></R>", true },
        { "doctypeSubset", "<!DOCTYPE R [<!ENTITY e \"<a><a>\">]><R/>", true },
        { "deepInsideShallow", "<R>" + nested (maxUntrustedXmlDepth) + "</R>", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isXmlNestingWithin (c.text), c.within) << c.name;
}

TEST (HostileXml, DeepDocumentsAreRefusedBeforeParsing)
{
    EXPECT_EQ (parseUntrustedXml (nested (200000)), nullptr);
    // The counterpart to the refusal above: ordinary nesting still has to parse, or refusing
    // everything would pass.
    EXPECT_NE (parseUntrustedXml (nested (3)), nullptr);

    juce::MemoryBlock block;
    // Packs a small document the way a host state is stored and reads it back through the guarded
    // path, to show that the guard lets a normal block through with its attributes intact.
    juce::AudioProcessor::copyXmlToBinary (*parseUntrustedXml ("<PARAMETERS a=\"1\"/>"), block);
    auto xml = parseUntrustedXmlStateBlock (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("a"), "1");
}

TEST (HostileXml, DocumentTypeDeclarationsAreRefused)
{
    const auto dtd = hostile::nestedEntityDoctype ("R");

    // The same reference is tried in an attribute and in element text, since a parser may expand
    // the two in different places.
    EXPECT_EQ (parseUntrustedXml (dtd + "<R a=\"&l9;\"/>"), nullptr);
    EXPECT_EQ (parseUntrustedXml (dtd + "<R>&l9;</R>"), nullptr);
    EXPECT_EQ (parseUntrustedXml ("<!doctype R SYSTEM \"file:///etc/hostname\"><R/>"), nullptr);
    // The predefined entities and character references need no declaration, so they must keep
    // working when declarations are refused.
    EXPECT_NE (parseUntrustedXml ("<R a=\"&lt;&amp;&#65;\"/>"), nullptr);

    // Where a short declaration is allowed, its references may not multiply it.
    const auto entity = "<!DOCTYPE R [<!ENTITY n \"" + juce::String::repeatedString ("x", 900) + "\">]>";
    // One use of the 900-character entity is fine. The next line uses it 20000 times, so 60000
    // characters of references would grow to 18 million. The one after has no reference at all and
    // is refused for the size of its declaration. The nested one is shorter than the accepted one,
    // so there it is the multiplication that counts.
    EXPECT_NE (parseUntrustedXml (entity + "<R a=\"&n;\"/>", true), nullptr);
    EXPECT_EQ (parseUntrustedXml (entity + "<R a=\"" + juce::String::repeatedString ("&n;", 20000) + "\"/>", true), nullptr);
    EXPECT_EQ (parseUntrustedXml ("<!DOCTYPE R [<!ENTITY n \"" + juce::String::repeatedString ("x", 2000) + "\">]><R/>", true), nullptr);
    EXPECT_EQ (parseUntrustedXml (dtd + "<R a=\"&l9;\"/>", true), nullptr);
}

TEST (HostileXml, DocumentTypeDeclarationEndsWhereEveryReaderEndsIt)
{
    const juce::String root = "<R a=\"&amp;\">" + juce::String::repeatedString ("<P v=\"1\"/>", 200) + "</R>";
    struct Case
    {
        const char* name;
        juce::String text;
        juce::String declaration;
    };
    // In parserReadsOn the count of open "<" reaches 3 at the quoted one, falls to 1 at "]>",
    // rises to 2 at the comment, and gets to 0 only at the comment's last ">". In
    // parserReadsToTheEnd it never gets below 1, so everything is taken as declaration. With no
    // declaration, the result is empty.
    const Case cases[] = {
        { "none", root, {} },
        { "bare", "<?xml version=\"1.0\"?><!DOCTYPE R>" + root, "<!DOCTYPE R>" },
        { "bareLowerCase", "<!doctype R >" + root, "<!doctype R >" },
        { "quotedAngle", "<!DOCTYPE R SYSTEM \"a>b\">" + root, "<!DOCTYPE R SYSTEM \"a>b\">" },
        { "subset", "<!DOCTYPE R [<!ENTITY e \"x\">]>" + root, "<!DOCTYPE R [<!ENTITY e \"x\">]>" },
        { "subsetQuotesItsEnd", "<!DOCTYPE R [<!ENTITY e \"]>\"><!ENTITY f \"y\">]>" + root,
          "<!DOCTYPE R [<!ENTITY e \"]>\"><!ENTITY f \"y\">]>" },
        // The framework's parser counts "<" and ">", quoted or not, and so reads past the XML
        // end here: up to a stray ">", or to the end of the text.
        { "parserReadsOn", "<!DOCTYPE R [<!ENTITY e \"<\">]> <!-- > --><R/>", "<!DOCTYPE R [<!ENTITY e \"<\">]> <!-- > -->" },
        { "parserReadsToTheEnd", "<!DOCTYPE R [<!ENTITY e \"<\">]><R>x</R>", "<!DOCTYPE R [<!ENTITY e \"<\">]><R>x</R>" },
        { "unclosed", "<!DOCTYPE R [<!ENTITY e \"x\">" + root, "<!DOCTYPE R [<!ENTITY e \"x\">" + root },
    };

    for (const auto& c : cases)
        EXPECT_EQ (findDocumentTypeDeclaration (c.text), c.declaration) << c.name;
}

TEST (HostileXml, AllowedDocumentTypesStayBoundedWhereverTheyHide)
{
    const auto bomb = hostile::nestedEntityDoctype ("R");
    const juce::String use = "<R a=\"&l9;\"/>";

    // The limits have to be applied to the declaration the parser will read, not to the first text
    // that looks like one. A search that stopped at the decoy would measure something tiny and let
    // the nested entities through.
    const juce::String refused[] = {
        bomb + use,
        // A harmless declaration in a comment in front of the one the parser reads.
        "<!-- <!DOCTYPE R> -->" + bomb + use,
        "<?xml version=\"1.0\"?><!-- <!doctype x ]> -->\n" + bomb + use,
        "<?p <!DOCTYPE R>?>" + bomb + use,
    };
    for (const auto& text : refused)
        EXPECT_EQ (parseUntrustedXml (text, true), nullptr) << text.substring (0, 60);

    // A bare declaration before a long document full of escapes is harmless.
    const auto bare = "<!DOCTYPE R>" + juce::String ("<R a=\"&lt;&amp;\">") + juce::String::repeatedString ("<P v=\"&amp;\"/>", 500) + "</R>";
    // Passing also means the references in the body are not multiplied by a declaration that
    // defines no entities.
    auto xml = parseUntrustedXml (bare, true);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("a"), "<&");
    EXPECT_EQ (xml->getNumChildElements(), 500);
}

TEST (HostileXml, TextFullOfReferencesIsRefusedButOurOwnStateIsNot)
{
    // 200000 references in a 1.2 MB attribute: minutes of parsing.
    EXPECT_FALSE (isXmlParseWorkBounded ("<R a=\"" + juce::String::repeatedString ("&lt;x&gt;", 100000) + "\"/>"));

    // A full state block of this program: parameters and three patch texts.
    juce::XmlElement patch ("PARAMETERS");
    // Long fractional values make the patch text about as bulky as a real one.
    for (int i = 0; i < 137; ++i)
    {
        auto* p = patch.createNewChildElement ("PARAM");
        p->setAttribute ("id", "parameter" + juce::String (i));
        p->setAttribute ("value", 0.123456789 * i);
    }
    juce::XmlElement state (patch);
    // Writing the state escapes the markup of each embedded patch. One PARAM element has two angle
    // brackets and four quotes, so at least 6 references, which makes over 3000 for 137 parameters
    // in four texts. The work limit has to leave room for that.
    for (auto* key : { "quiboltPatchXml", "mewlarkPatchXml", "torvexPatchXml", "torvexReturnPatchXml" })
        state.setAttribute (key, patch.toString());
    const auto text = state.toString();
    EXPECT_TRUE (isXmlParseWorkBounded (text));
    EXPECT_NE (parseUntrustedXml (text), nullptr);
}
