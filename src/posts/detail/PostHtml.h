#pragma once

#include <string>
#include <string_view>

// The pages the detail screen's web views show. A notice body is HTML written by the school;
// what parents type (posts, replies, topics) is plain text and shows as typed.
class PostHtml {
  public:
    // The body in the wrapper the headers load: <div id="webview_content_wrapper">…</div>.
    static std::string wrapped(std::string_view body);
    // Plain text as HTML that shows it unchanged: "<", ">", "&" and quotes escaped, line breaks
    // kept.
    static std::string fromPlainText(std::string_view text);
    // A notice body with nothing that runs or loads: no scripts, styles, frames, objects,
    // pictures or other embedded resources, no event handlers, no "javascript:" or "data:"
    // addresses and no style with url(); links and text formatting stay.
    static std::string sanitizedNotice(std::string_view html);
};
