#include "shell/creportfile.h"

#include "platform/cuserfile.h"

#include <QFile>
#include <QSaveFile>

namespace
{
// Lines are written with LF here and turned into CR LF when the frame is built.
// The header's logo stands 6 px left of the centred header (at most 1116 px wide)
// only where the window leaves it that room, from 1128 px on; in a narrower window
// it keeps 10 px from the left edge, so it is never cut.
const char* const kHead = R"HTML(<!DOCTYPE html>
<html lang="en">
<head>
	<meta charset="UTF-8">
	<meta name="viewport" content="width=device-width, initial-scale=1.0">
	<meta http-equiv="X-UA-Compatible" content="ie=edge">
	<title>Framegate Utility</title>
	<style>
		* { box-sizing: border-box; }
		html, body { height: 100%; overflow-y: hidden; overflow-x: auto; }
		body { scrollbar-face-color: #3f3f3f; scrollbar-track-color: #2c2c2c; scrollbar-arrow-color: #3f3f3f; scrollbar-shadow-color: #3f3f3f; font: 14px "Microsoft YaHei", "Noto Sans CJK SC", sans-serif; color: #dadada; background: #212121; }
		body, dd, dl, dt, h1, h2, h3, h4, h5, h6, hr, li, ol, p, pre, td, th, ul, span { margin: 0; padding: 0; }
		ul li, a, a:active, a:hover { list-style: none; text-decoration: none; outline: none; }
		.layout { position: relative; height: 100%; }
		.layout-header { position: absolute; top: 0; left: 0; height: 68px; width: 100%; background: #3a3a3a; }
		.header { max-width: 1116px; margin: 0 auto; padding-right: 8px; font-size: 18px; color: #9da1a6; line-height: 68px; }
		.header-left { margin-left: -6px; }
		.header-right { float: right; }
		.header .logo { margin-right: 5px; font-size: 22px; font-weight: bold; color: #01befe; }
		.layout-main { position: absolute; top: 68px; bottom: 0; left: 0; width: 100%; overflow-y: auto; }
		.main { width: 1116px; margin: 0 auto; padding: 22px 80px; background: #2c2c2c; }
		.main .mod { margin-bottom: 28px; padding-bottom: 22px; border-bottom: 1px solid #3f3f3f; }
		.main h2 { font-size: 18px; color: #10a2d1; font-weight: normal; margin-bottom: 8px; line-height: 1; }
		.main table, .main td, .main th { border: none; }
		.main td, .main th { padding: 5px 0; }
		.main th { width: 400px; font-weight: normal; color: #777777; text-align: left; }
		.main table tr .sub-title { color: #3a86a7; }
		.siderBar { position: fixed; width: 92px; }
		.siderBar li { height: 34px; line-height: 34px; margin-bottom: 1px; background: #353535; font-size: 16px; color: #8d8d8d; text-align: center; }
		.siderBar li a { display: block; color: #8d8d8d; border-left: 5px solid #353535; }
		.siderBar li a:hover { color: #ffffff; border-left: 5px solid #10a2d1; }
		.siderBar li a.focus { color: #ffffff; border-left: 5px solid #10a2d1; background: #10a2d1; }
		.siderBar li.top { height: 39px; line-height: 1; background: #272727; }
		.siderBar li.top a { border-left: 5px solid #272727; }
		.siderBar li.top p { font-size: 12px; }
		.caret { position: relative; width: 0; height: 0; margin: 6px auto 2px; border: 7px solid transparent; border-bottom-color: #8d8d8d; border-top-width: 0; }
		.caret-in { position: absolute; left: -4px; top: 3px; width: 0; height: 0; border: 4px solid transparent; border-bottom-color: #272727; border-top-width: 0; }
		::-webkit-scrollbar { width: 15px; }
		::-webkit-scrollbar-track { background: #2c2c2c; }
		::-webkit-scrollbar-thumb { background: #3f3f3f; border-radius: 10px; }
		::-webkit-scrollbar-button, ::-webkit-scrollbar-corner { background: #3f3f3f; }
		@media screen and (max-width: 1127px) { .header-left { margin-left: 10px; } }
	</style>
</head>
)HTML";

const char* const kHeader = R"HTML(<body>
	<div class="layout">
		<div class="layout-header">
			<div class="header">
				<div class="header-right">
					<span class="date">%1</span>
				</div>
				<div class="header-left">
					%3
					<span>%2</span>
				</div>
			</div>
		</div>
)HTML";

const char* const kOpener =
    "\t\t\t<div class=\"layout-main\" id=\"layout-main\">\r\n\t\t\t\t<div class=\"main\" id=\"main\">\r\n";

const char* const kFooter = R"HTML(	<script>
		var EventUtil = {
			addEvent: function (element, type, handler) {
				if (element.addEventListener) {
					element.addEventListener(type, handler, false);
				} else if (element.attachEvent) {
					element.attachEvent("on" + type, handler);
				} else {
					element["on" + type] = handler;
				}
			}
		};
		function setSiderBar() {
			var siderBar = document.getElementById("siderBar");
			var main = document.getElementById("main");
			if (!siderBar || !main) {
				return;
			}
			var body = document.body;
			var left = main.offsetLeft + 1116 + 20;
			if (left + 92 < body.clientWidth) {
				siderBar.style.left = left + "px";
				siderBar.style.right = "";
			} else {
				siderBar.style.left = "";
				siderBar.style.right = "30px";
			}
			var top = body.clientHeight / 2 - siderBar.offsetHeight / 2 - 68;
			siderBar.style.top = (top < 75 ? 75 : top) + "px";
		}
		EventUtil.addEvent(window, "load", setSiderBar);
		EventUtil.addEvent(window, "resize", setSiderBar);
		EventUtil.addEvent(window, "load", function () {
			var nav = document.getElementById("nav");
			if (!nav) {
				return;
			}
			var items = nav.getElementsByTagName("li");
			var links = nav.getElementsByTagName("a");
			function clearLinks() {
				for (var i = 0; i < links.length; i++) {
					links[i].className = "";
				}
			}
			for (var i = 0; i < items.length; i++) {
				(function (item) {
					EventUtil.addEvent(item, "click", function () {
						clearLinks();
						if (item.className === "top") {
							if (links.length > 0) {
								links[0].className = "focus";
							}
						} else {
							item.getElementsByTagName("a")[0].className = "focus";
						}
					});
				})(items[i]);
			}
			var layoutMain = document.getElementById("layout-main");
			EventUtil.addEvent(layoutMain, "scroll", function () {
				var headings = document.getElementsByTagName("h2");
				for (var h = 0; h < headings.length; h++) {
					var offset = headings[h].offsetTop - layoutMain.scrollTop;
					if (offset >= 0 && offset < 100) {
						for (var l = 0; l < links.length; l++) {
							var match = links[l].href.match(/#[^.]*/);
							if (match && match[0] === "#" + headings[h].id) {
								clearLinks();
								links[l].className = "focus";
							}
						}
					}
				}
			});
		});
	</script>
</body>
</html>
)HTML";

QString WithCrLf(const char* pText)
{
    QString strText = QString::fromUtf8(pText);
    strText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    strText.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return strText;
}

// Device strings are at most a few dozen characters; a name stays readable and
// well inside every file system's limit.
constexpr int kMaxNamePart = 64;
} // namespace

QString CReportFile::SanitiseFileNamePart(const QString& strPart)
{
    QString strOut;
    for (const QChar ch : strPart)
    {
        if (strOut.size() >= kMaxNamePart)
            break;
        const ushort u = ch.unicode();
        if (u < 0x20 || u == 0x7f)
            continue;
        if (QStringLiteral("/\\:*?\"<>|").contains(ch))
            strOut += QLatin1Char('_');
        else
            strOut += ch;
    }
    strOut = strOut.trimmed();
    // No hidden file and no "." or ".." from a device name.
    while (strOut.startsWith(QLatin1Char('.')))
        strOut.remove(0, 1);
    return strOut;
}

QString CReportFile::DefaultFileName(const QString& strProductName, const QString& strSerial)
{
    QString strProduct = SanitiseFileNamePart(strProductName);
    if (strProduct.isEmpty())
        strProduct = QStringLiteral("Framegate");
    return QStringLiteral("%1 (%2)").arg(strProduct, SanitiseFileNamePart(strSerial)) +
           QStringLiteral(".htm");
}

QString CReportFile::Head()
{
    return WithCrLf(kHead);
}

QString CReportFile::LogoImage()
{
    // The program's own logo, carried inside the page so the file stands alone.
    QFile logo(QStringLiteral(":/Widget/logo"));
    if (!logo.open(QIODevice::ReadOnly))
        return QString();
    return QStringLiteral("<img class=\"logo\" alt=\"\" src=\"data:image/png;base64,") +
           QString::fromLatin1(logo.readAll().toBase64()) + QStringLiteral("\">");
}

QString CReportFile::Header(const QDateTime& now)
{
    return WithCrLf(kHeader).arg(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                 QStringLiteral("Framegate Utility"), LogoImage());
}

QString CReportFile::Opener()
{
    return QString::fromLatin1(kOpener);
}

QString CReportFile::Footer()
{
    return WithCrLf(kFooter);
}

QString CReportFile::Compose(const QString& strBody, const QDateTime& now)
{
    return Head() + Header(now) + Opener() + strBody + Footer();
}

bool CReportFile::Write(const QString& strPath, const QString& strBody, const QDateTime& now,
                        QString* pStrError)
{
    // A pipe, device node or folder chosen as the file is never replaced or written.
    if (!CUserFile::IsWritableTarget(strPath))
    {
        if (pStrError)
            *pStrError = QStringLiteral("not a regular file");
        return false;
    }
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
    {
        if (pStrError)
            *pStrError = file.errorString();
        return false;
    }
    const QByteArray bytes = Compose(strBody, now).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
    {
        if (pStrError)
            *pStrError = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
