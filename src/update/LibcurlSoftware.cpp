/*
 * Pairs the version of the libcurl in use at run time with the one compiled in.
 */
#include "update/LibcurlSoftware.h"

#include <curl/curl.h>
#include <wx/intl.h>

UsedSoftware LibcurlSoftware()
{
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    return {"libcurl", curl && curl->version ? wxString(curl->version) : _("unknown"),
            LIBCURL_VERSION, _("curl licence")};
}
