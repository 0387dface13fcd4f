// GeradorProdutos: the products of the demo database, made from real NCMs and descriptions.
#pragma once

#include <string>
#include <vector>

#include "tools/demo/BancoTalvo.h"

namespace demo {

// `quantidade` products, the same for the same count: NCMs of the rules (some longer than
// eight digits, some written with dots) and others, NULL NCMs, products without a code, with
// their rule's code already or with another code, descriptions with and without each rule's
// words, and keys with apostrophes. `pastaDados` holds ncm_demo.csv and cclasstrib.csv.
// Raises base::Erro 53 when a data file cannot be read.
std::vector<Produto> gerarProdutos(int quantidade, const std::string& pastaDados);

}  // namespace demo
