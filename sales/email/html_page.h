// One report page as an HTML file of our own: every text item of the page
// description placed where it is drawn. UTF-8, escaped.
#pragma once

#include "core/page_description.h"

#include <QByteArray>

namespace sales::email {

QByteArray PageToHtml(const core::PageDescription &pages, int page, int width, int height);

}  // namespace sales::email
