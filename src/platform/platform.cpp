// Keeps the platform library non-empty while its backends are header-only.
namespace fg_platform_anchor
{
int g_nAnchor = 0;
}
