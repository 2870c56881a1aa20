/*
 * Builds the voucher on the first call and returns the held object.
 */
#include "edoc/ConferenciaEDoc.h"
#include "edoc/TF_eDoc.h"

edoc::Voucher& TF_eDoc::voucher()
{
    if (!vVoucher)
        vVoucher = std::make_shared<edoc::Voucher>([this] { return logoConferencia(); });
    return *vVoucher;
}
