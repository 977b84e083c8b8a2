// What went wrong in a parse, and where.
#pragma once

#include <cstddef>
#include <string>

namespace xml {

enum class ErrorCode {
  InvalidBytes,             // bytes that are not valid in the document's encoding
  UnsupportedEncoding,
  EncodingMismatch,         // the declaration names an encoding the bytes are not in
  Utf16WithoutByteOrderMark,
  DocumentTooLarge,
  InvalidChar,
  UnexpectedEnd,
  NoRootElement,
  MultipleRootElements,
  TextOutsideRoot,
  ReferenceOutsideRoot,
  CDataOutsideRoot,
  BadXmlDeclaration,
  MisplacedXmlDeclaration,  // a processing instruction named xml after the start
  BadProcessingInstruction,
  BadComment,
  DoubleHyphenInComment,
  CDataEndInText,           // "]]>" in character data
  BadMarkup,                // "<!" followed by nothing known
  NameExpected,
  BadStartTag,
  SpaceExpectedBeforeAttribute,
  EqualsExpected,
  QuoteExpected,
  LessThanInAttribute,
  DuplicateAttribute,
  BadEndTag,
  EndTagMismatch,
  EndTagWithoutStart,
  UnclosedElement,
  BadCharacterReference,
  IllegalCharacterReference,
  BadEntityReference,
  UndeclaredEntity,
  RecursiveEntity,
  UnparsedEntityReference,
  ExternalEntityInAttribute,
  EntityNotBalanced,        // an element begins and ends in different entities
  EntityLimitExceeded,      // expansions bring in more than the size limit allows
  EntityDepthExceeded,      // entities open inside one another deeper than the limit
  BadDoctype,
  MisplacedDoctype,
  BadDeclaration,
  ParameterEntityInDeclaration,
  ConditionalSectionInInternalSubset,
  UndeclaredPrefix,
  BadQualifiedName,
  ReservedPrefix,           // misuse of the xml or xmlns prefix or their namespace names
  EmptyPrefixBinding,       // xmlns:p="" (not allowed in Namespaces in XML 1.0)
  DuplicateExpandedAttribute,
  ColonInName,              // entity names, notation names and processing-instruction targets
};

// The fixed English description of a code.
const char* Describe(ErrorCode code) noexcept;

struct ParseError {
  ErrorCode code = ErrorCode::InvalidChar;
  // The description, with the name or text involved when there is one.
  std::u16string description;
  // Where the error was detected: 1-based line and column (UTF-16 units), 0 when unknown.
  size_t line = 0;
  size_t column = 0;
  // The source line of the error, without its line break, up to kSourceTextLimit units.
  std::u16string sourceText;
  static constexpr size_t kSourceTextLimit = 160;
};

}  // namespace xml
