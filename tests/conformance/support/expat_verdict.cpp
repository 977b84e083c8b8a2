/*
 * Feeds the whole document to a fresh expat parser in one final call, and reads the error before
 * that parser is freed.
 */
#include "expat_verdict.h"

#include <expat.h>

namespace xmlconf {

ExpatVerdict ExpatParse(const std::string& bytes) {
  XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_ALWAYS);
  ExpatVerdict v;
  v.accepted = XML_Parse(parser, bytes.data(), int(bytes.size()), XML_TRUE) == XML_STATUS_OK;
  if (!v.accepted) v.error = XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  return v;
}

}  // namespace xmlconf
