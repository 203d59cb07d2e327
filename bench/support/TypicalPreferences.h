/*
 * Supplies benchmark input as XML text: a P3P policy, and an APPEL rule set put together from nine
 * rules made by AnyRule and a tenth written out in full. The two depend on each other: none of the
 * values that the nine rules name occurs in the policy, so an evaluation has to pass them all
 * before it reaches the tenth. A change to either text must keep that true.
 */
#pragma once

// What the benchmarks evaluate: a typical policy, and a set of ten rules of which only the last
// accepts it.

#include <string>

// About forty nodes: an entity, access, three statements.
inline const char* const kPolicy = R"(<POLICY xmlns="http://www.w3.org/2000/P3Pv1">
  <ENTITY><DATA-GROUP><DATA ref="#business.name">Example Shop</DATA>
    <DATA ref="#business.contact-info.online.email">privacy@shop.example</DATA></DATA-GROUP></ENTITY>
  <ACCESS><nonident/></ACCESS>
  <STATEMENT><PURPOSE><current/><admin/><develop/></PURPOSE><RECIPIENT><ours/></RECIPIENT>
    <RETENTION><stated-purpose/></RETENTION>
    <DATA-GROUP><DATA ref="#dynamic.clickstream"/><DATA ref="#dynamic.http"/></DATA-GROUP></STATEMENT>
  <STATEMENT><PURPOSE><current/><admin/></PURPOSE><RECIPIENT><ours/></RECIPIENT>
    <RETENTION><legal-requirement/></RETENTION>
    <DATA-GROUP><DATA ref="#user.name"/><DATA ref="#user.home-info.postal"/></DATA-GROUP></STATEMENT>
  <STATEMENT><PURPOSE><current/><develop/><admin/></PURPOSE><RECIPIENT><same/></RECIPIENT>
    <RETENTION><stated-purpose/></RETENTION>
    <DATA-GROUP><DATA ref="#dynamic.cookies"/><DATA ref="#dynamic.searchtext"/></DATA-GROUP></STATEMENT>
</POLICY>)";

// Wraps values in parent, STATEMENT, POLICY and RULE elements, in that order outwards. The
// arguments are pasted in unescaped, so values must be well-formed XML, and the appel prefix is
// bound only by the RULESET around the rules.
inline std::string AnyRule(const char* behavior, const char* parent, const char* values) {
    return std::string("<appel:RULE behavior=\"") + behavior + "\"><POLICY><STATEMENT><" + parent +
           " appel:quantifier=\"any\">" + values + "</" + parent +
           "></STATEMENT></POLICY></appel:RULE>";
}

// The accept rule's or-exact lists tolerate nothing beyond what they name: a policy purpose other
// than current, admin or develop, or a recipient other than ours or same, would stop it from
// firing.
inline std::string Ruleset() {
    return "<appel:RULESET xmlns:appel=\"http://www.w3.org/TR/APPEL\" "
           "xmlns=\"http://www.w3.org/2000/P3Pv1\">" +
           AnyRule("reject", "PURPOSE", "<telemarketing/>") +
           AnyRule("reject", "RECIPIENT", "<unrelated/><public/>") +
           AnyRule("warn", "PURPOSE", "<individual-analysis/><individual-decision/>") +
           AnyRule("warn", "RETENTION", "<indefinitely/>") +
           AnyRule("warn", "RECIPIENT", "<other-recipient/>") +
           AnyRule("inform", "PURPOSE", "<contact/>") +
           AnyRule("inform", "PURPOSE", "<other-purpose/><historical/>") +
           AnyRule("inform", "PURPOSE", "<pseudo-analysis/><pseudo-decision/>") +
           AnyRule("inform", "RETENTION", "<business-practices/>") +
           "<appel:RULE behavior=\"accept\"><POLICY appel:quantifier=\"or-exact\"><ENTITY/>"
           "<ACCESS/><STATEMENT appel:quantifier=\"or-exact\"><PURPOSE "
           "appel:quantifier=\"or-exact\">"
           "<current/><admin/><develop/></PURPOSE><RECIPIENT appel:quantifier=\"or-exact\"><ours/>"
           "<same/></RECIPIENT><RETENTION/><DATA-GROUP/></STATEMENT></POLICY></appel:RULE>"
           "</appel:RULESET>";
}
