/*
 * Turns an error code into a fixed English sentence for people to read. A single switch does it,
 * with no state and no allocation, so it can be called while an error is being reported. The texts
 * carry neither a position nor the offending name; a caller that wants these in its message has to
 * add them.
 */
#include "xml/ParseError.h"

namespace xml {

// Each result is a string literal, which lasts as long as the program and must not be freed. The
// switch has no default, so a compiler that checks switches over enums can warn when a new code
// has no text.
const char* Describe(ErrorCode code) noexcept {
  switch (code) {
    case ErrorCode::InvalidBytes: return "The document holds bytes that are not valid in its encoding";
    case ErrorCode::UnsupportedEncoding: return "The encoding is not supported";
    case ErrorCode::EncodingMismatch: return "The declared encoding does not match the document's encoding";
    case ErrorCode::Utf16WithoutByteOrderMark: return "A document in UTF-16 must begin with a byte-order mark";
    case ErrorCode::DocumentTooLarge: return "The document is too large";
    case ErrorCode::InvalidChar: return "Invalid character";
    case ErrorCode::UnexpectedEnd: return "Unexpected end of the document";
    case ErrorCode::NoRootElement: return "The document has no root element";
    case ErrorCode::MultipleRootElements: return "Only one top-level element is allowed";
    case ErrorCode::TextOutsideRoot: return "Text is not allowed outside the root element";
    case ErrorCode::ReferenceOutsideRoot: return "A reference is not allowed outside the root element";
    case ErrorCode::CDataOutsideRoot: return "A CDATA section is not allowed outside the root element";
    case ErrorCode::BadXmlDeclaration: return "Malformed XML declaration";
    case ErrorCode::MisplacedXmlDeclaration: return "The XML declaration is allowed only at the start of the document";
    case ErrorCode::BadProcessingInstruction: return "Malformed processing instruction";
    case ErrorCode::BadComment: return "Malformed comment";
    case ErrorCode::DoubleHyphenInComment: return "\"--\" is not allowed inside a comment";
    case ErrorCode::CDataEndInText: return "\"]]>\" is not allowed in text";
    case ErrorCode::BadMarkup: return "Malformed markup";
    case ErrorCode::NameExpected: return "A name was expected";
    case ErrorCode::BadStartTag: return "Malformed start tag";
    case ErrorCode::SpaceExpectedBeforeAttribute: return "White space is required between attributes";
    case ErrorCode::EqualsExpected: return "\"=\" was expected after the attribute name";
    case ErrorCode::QuoteExpected: return "A quotation mark was expected";
    case ErrorCode::LessThanInAttribute: return "\"<\" is not allowed in an attribute value";
    case ErrorCode::DuplicateAttribute: return "Duplicate attribute";
    case ErrorCode::BadEndTag: return "Malformed end tag";
    case ErrorCode::EndTagMismatch: return "The end tag does not match the start tag";
    case ErrorCode::EndTagWithoutStart: return "End tag without a start tag";
    case ErrorCode::UnclosedElement: return "An element is not closed";
    case ErrorCode::BadCharacterReference: return "Malformed character reference";
    // Here the reference is well formed, but its number stands for no character that XML permits,
    // such as 0.
    case ErrorCode::IllegalCharacterReference: return "A character reference names a character that XML does not allow";
    case ErrorCode::BadEntityReference: return "Malformed entity reference";
    case ErrorCode::UndeclaredEntity: return "Reference to an undeclared entity";
    // The loop may also run through other entities: a refers to b, and b refers back to a.
    case ErrorCode::RecursiveEntity: return "An entity refers to itself";
    case ErrorCode::UnparsedEntityReference: return "Reference to an unparsed entity";
    case ErrorCode::ExternalEntityInAttribute: return "An attribute value refers to an external entity";
    // An entity has to hold whole elements; one with a start tag whose end tag stands outside the
    // entity breaks this.
    case ErrorCode::EntityNotBalanced: return "An element begins and ends in different entities";
    case ErrorCode::EntityLimitExceeded: return "Expansion of entities and attribute defaults exceeds the size limit";
    case ErrorCode::EntityDepthExceeded: return "Entities are nested deeper than the depth limit";
    case ErrorCode::BadDoctype: return "Malformed document type declaration";
    case ErrorCode::MisplacedDoctype: return "The document type declaration is allowed only once, before the root element";
    case ErrorCode::BadDeclaration: return "Malformed markup declaration";
    case ErrorCode::ParameterEntityInDeclaration: return "A parameter-entity reference is not allowed inside a declaration of the internal subset";
    case ErrorCode::ConditionalSectionInInternalSubset: return "A conditional section is not allowed in the internal subset";
    case ErrorCode::UndeclaredPrefix: return "Undeclared namespace prefix";
    case ErrorCode::BadQualifiedName: return "Malformed qualified name";
    case ErrorCode::ReservedPrefix: return "Misuse of a reserved namespace prefix or namespace name";
    // An empty name is for the default namespace alone, where it means no namespace.
    case ErrorCode::EmptyPrefixBinding: return "A namespace prefix cannot be bound to an empty name";
    // Unlike DuplicateAttribute, this concerns names that differ as written: a:x and b:x clash
    // when a and b are bound to the same namespace name.
    case ErrorCode::DuplicateExpandedAttribute: return "Two attributes have the same namespace and local name";
    case ErrorCode::ColonInName: return "Entity names, notation names and processing-instruction targets cannot contain a colon";
  }
  // Reached when the value matches no case, which an integer cast to ErrorCode can bring about.
  // Without this line such a call would run off the end of a function that must return a value,
  // which is undefined behaviour.
  return "Parse error";
}

}  // namespace xml
