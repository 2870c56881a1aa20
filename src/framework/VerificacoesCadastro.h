#pragma once
// Register checks: order categories, entities, a company's line of business, a client's
// region, and the employee's permission to manifest a freight document.
#include <QString>

// True at once for 0; an inactive or unknown category says so and gives false.
bool CategoriaPedidoAtiva(double sequencialCategoriaPedido);
int EntidadeAtiva(double idEntidade);
QString RetornaRamoAtividade(double codigoEmpresa);
QString RetornaRegiaoCliente(double codigoCliente);
// Warns and aborts the calling action silently (platform::Abort) when the user may not.
void VerificaPermissaoManifestarCTe();
