#include "hidbackendchoice.h"

#include "hidrawbackend.h"
#include "simhidbackend.h"

std::shared_ptr<IHidBackend> CreateHidBackend(const QByteArray& simulate, QString* pStrError)
{
    if (simulate.trimmed().isEmpty())
        return std::make_shared<HidrawBackend>();
    std::string strError;
    std::shared_ptr<IHidBackend> pBackend = SimHidBackend::FromSimulateValue(simulate.trimmed().toStdString(), &strError);
    if (!pBackend && pStrError)
        *pStrError = QString::fromStdString(strError);
    return pBackend;
}
