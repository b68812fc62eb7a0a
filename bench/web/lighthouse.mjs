// Runs Lighthouse (accessibility only) on the start page and prints the score and the failed audits.
// The start page is the app opened with the consent question answered and the tutorial done, as a
// returning player sees it (?scene=NewGame): the consent answer and the finished tutorial are written
// to the profile first, and Lighthouse is told to keep storage.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createRequire } from "node:module";

const require = createRequire(new URL("./lighthouse/package.json", import.meta.url));
const lighthouse = (await import(require.resolve("lighthouse"))).default;
// The browser the tests use (playwright-core drives Debian's Chromium), with a DevTools port for
// Lighthouse.
const { chromium } = createRequire(new URL("../../tests/web/package.json", import.meta.url))("playwright-core");

const base = process.env.QB_WEB_URL;
const out = process.argv[2];
if (!base || !out) throw new Error("usage: QB_WEB_URL=... node bench/web/lighthouse.mjs report.json");
const url = new URL("?scene=NewGame", base).href;
const port = 9300 + Math.floor(Math.random() * 500);

// A persistent profile: its context is the browser's default one, where Lighthouse opens its tab, so
// the storage written below is the audited page's.
const profile = mkdtempSync(join(tmpdir(), "qb-lighthouse-"));
const browser = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.QB_CHROMIUM || "/usr/bin/chromium",
    args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", `--remote-debugging-port=${port}`],
});
try {
    // Storage written before the audited load, which keeps it (disableStorageReset).
    const page = await browser.newPage();
    await page.goto(base);
    await page.evaluate(() => {
        localStorage.setItem("quibrant:ConsentAnswer", "s:accepted");
        localStorage.setItem("quibrant:Tutorial", "i:1");
    });
    await page.close();

    const result = await lighthouse(url, {
        port, onlyCategories: ["accessibility"], output: "json", disableStorageReset: true,
        formFactor: "mobile", screenEmulation: { mobile: true, width: 360, height: 740, deviceScaleFactor: 3 },
    });
    writeFileSync(out, result.report);
    // The same profile opens on the start screen, not on the consent question or the tutorial.
    const check = await browser.newPage();
    await check.goto(url);
    await check.waitForSelector(".qb-access button", { state: "attached" });
    const seen = await check.$$eval(".qb-access button", (bs) => bs.map((b) => b.textContent).join(", "));
    console.log(`the audited screen's buttons: ${seen}`);
    await check.close();
    const lhr = result.lhr;
    console.log(`lighthouse ${lhr.lighthouseVersion}: accessibility ${Math.round(lhr.categories.accessibility.score * 100)} on ${url}`);
    for (const ref of lhr.categories.accessibility.auditRefs) {
        const audit = lhr.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 1) console.log(`  failed: ${ref.id}: ${audit.title}`);
    }
} finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
}
