// The generated storefront of the demo market, served by `storevane serve` and shopped in Debian's chromium
// through playwright-core: name, catalogue, basket, checkout, the order read back, a return visit, two
// shoppers at once, and a page the merchant edited to use a class, a dictionary, an include and global.asa.
// A screenshot of every step goes to E2E_SCREENSHOTS.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync } from 'node:fs';
import { createServer } from 'node:http';
import { createInterface } from 'node:readline';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const storevane = process.env.STOREVANE;
const screenshots = process.env.E2E_SCREENSHOTS ?? path.join(root, 'build-test', 'e2e-screenshots');
const temp = mkdtempSync(path.join(process.env.E2E_TMP ?? '/tmp', 'storevane-e2e-'));

function findChromium() {
    for (const candidate of [process.env.CHROMIUM, '/usr/bin/chromium']) {
        if (candidate && existsSync(candidate)) return candidate;
    }
    try {
        return execFileSync('which', ['chromium'], { encoding: 'utf8' }).trim() || null;
    } catch {
        return null;
    }
}
const chromiumPath = findChromium();

const flags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync'];

// Another site: a page on a loopback port of its own (reached as localhost, another host than the shop's
// 127.0.0.1) whose form posts itself to the shop as soon as it loads.
async function foreignSite(target, fields) {
    const inputs = Object.entries(fields).map(([name, value]) => `<input name="${name}" value="${value}">`).join('');
    const site = createServer((request, response) => {
        response.writeHead(200, { 'Content-Type': 'text/html' });
        response.end(`<html><body><form id="lure" method="post" action="${target}">${inputs}</form>`
                     + `<script>document.getElementById('lure').submit();</script></body></html>`);
    });
    await new Promise((resolve) => site.listen(0, '127.0.0.1', resolve));
    return { site, address: `http://localhost:${site.address().port}/` };
}

// The demo market's Windows directory and its storefront, written by the program itself (under `folder`
// of the test's temporary folder, so that each test has a shop of its own).
function makeShop(folder = '') {
    const windows = path.join(temp, folder, 'windows');
    const site = path.join(temp, folder, 'site');
    mkdirSync(site, { recursive: true });
    const env = { ...process.env, WinDir: windows };
    execFileSync(path.join(root, 'data', 'demo-shop.sh'), [storevane, windows], { env, stdio: 'ignore' });
    execFileSync(storevane, ['generate', '--market', 'Toys', '--folder', site], { env, stdio: 'ignore' });
    return { windows, site, env };
}

// `storevane serve` on a free port; resolves with the process and the address it printed.
function serve(shop) {
    const server = spawn(storevane, ['serve', '--folder', shop.site, '--log', path.join(temp, 'requests.log')],
                         { env: shop.env, stdio: ['ignore', 'pipe', 'inherit'] });
    return new Promise((resolve, reject) => {
        const lines = createInterface({ input: server.stdout });
        lines.once('line', (address) => resolve({ server, address }));
        server.once('exit', (code) => reject(new Error(`storevane serve ended with ${code} before its address`)));
    });
}

// Stops the server and checks that it ends cleanly.
async function stop(server) {
    // A server that already ended (crashed mid-test) is not waited for: its exit code is the answer.
    const stopped = server.exitCode !== null || server.signalCode !== null
        ? Promise.resolve(server.exitCode ?? server.signalCode)
        : new Promise((resolve) => server.once('exit', (code, signal) => resolve(code ?? signal)));
    server.kill('SIGTERM');
    assert.equal(await stopped, 0, 'storevane serve stops cleanly');
}

let step = 0;
async function shot(page, name) {
    step += 1;
    await page.screenshot({ path: path.join(screenshots, `${String(step).padStart(2, '0')}-${name}.png`) });
}

const frame = (page, name) => page.frame({ name });

async function enterName(page, address, name) {
    await page.goto(address);
    await page.waitForURL(/entrname\.asp$/);
    await page.fill('input[name="name"]', name);
    await Promise.all([page.waitForURL(/store\.htm$/), page.click('input[value="Enter the store"]')]);
    await page.waitForFunction(() => window.frames.length === 3);
    await frame(page, 'body').waitForSelector('input[name="buyWidget"]');
}

// Ticks the items with their quantities and presses the storefront's button.
async function addItems(page, items) {
    const body = frame(page, 'body');
    await body.waitForSelector('input[name="buyWidget"]');
    for (const [item, quantity] of Object.entries(items)) {
        await body.fill(`input[name="${item}"]`, String(quantity));
        await body.check(`input[name="buy${item}"]`);
    }
    await Promise.all([body.waitForNavigation(), body.click('input[value="Apply Changes"]')]);
    await body.waitForSelector('input[name="buyWidget"]');
}

async function basketText(page) {
    const basket = frame(page, 'basket');
    await basket.goto(new URL('basket.asp', page.url()).href);
    return basket.innerText('body');
}

test('a shopper buys in the demo market in a real browser', { skip: !chromiumPath && 'no chromium on this machine' },
     async () => {
    assert.ok(storevane, 'STOREVANE names the program under test');
    mkdirSync(screenshots, { recursive: true });
    const { chromium } = await import('playwright-core').catch((error) => {
        throw new Error(`playwright-core is not installed in tests/e2e: scripts/test installs it (npm ci). ${error}`);
    });
    const shop = makeShop();
    const { server, address } = await serve(shop);
    let browser;
    try {
        assert.match(address, /^http:\/\/127\.0\.0\.1:\d+\/$/);
        browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: flags });
        const context = await browser.newContext();
        const page = await context.newPage();

        await page.goto(address);
        await page.waitForURL(/entrname\.asp$/);
        assert.match(await page.innerText('body'), /Please enter your name:/);
        await shot(page, 'name-page');
        await page.fill('input[name="name"]', 'Zoe');
        await Promise.all([page.waitForURL(/store\.htm$/), page.click('input[value="Enter the store"]')]);
        await page.waitForFunction(() => window.frames.length === 3);
        for (const name of ['title', 'body', 'basket']) assert.ok(frame(page, name), `frame ${name}`);
        const body = frame(page, 'body');
        await body.waitForSelector('input[name="buyKite"]');
        const catalogue = await body.innerText('body');
        for (const item of ['Widget', 'Gadget', 'Yoyo', 'Kite']) assert.match(catalogue, new RegExp(item));
        await shot(page, 'storefront');

        await addItems(page, { Widget: 2, Kite: 3 });
        let basket = await basketText(page);
        assert.match(basket, /Widget\s+2\s+9\.99\s+19\.98/);
        assert.match(basket, /Kite\s+3\s+15\.00\s+45\.00/);
        assert.match(basket, /Your total is:\s*64\.98/);
        // It reloads itself every 10 seconds.
        assert.match(await frame(page, 'basket').content(), /http-equiv="?refresh"?\s+content="?10"?/i);
        await shot(page, 'basket-two-lines');

        const basketFrame = frame(page, 'basket');
        await basketFrame.check('input[name="remKite"]');
        await Promise.all([basketFrame.waitForNavigation(), basketFrame.click('input[value="Apply Changes"]')]);
        basket = await basketFrame.innerText('body');
        assert.doesNotMatch(basket, /Kite/);
        assert.match(basket, /Your total is:\s*19\.98/);
        await shot(page, 'basket-one-removed');

        await Promise.all([frame(page, 'basket').waitForNavigation({ url: /basket\.asp$/ }),
                           frame(page, 'title').click('input[value="Empty Basket"]')]);
        assert.match(await frame(page, 'basket').innerText('body'), /Your Cart is empty\./);
        await shot(page, 'basket-emptied');

        await addItems(page, { Widget: 2, Gadget: 1 });
        assert.match(await basketText(page), /Your total is:\s*44\.48/);
        await Promise.all([frame(page, 'body').waitForNavigation({ url: /place\.asp$/ }),
                           frame(page, 'title').click('input[value="Place Your Order"]')]);
        const place = frame(page, 'body');
        assert.equal(await place.inputValue('input[name="payment"]'), '44.48');
        await place.fill('input[name="address"]', '9 Harbour Lane');
        await place.fill('input[name="city"]', 'Portsmouth');
        await place.fill('input[name="state"]', 'CA');
        await place.fill('input[name="zip"]', '03801');
        await place.fill('input[name="country"]', 'USA');
        await place.fill('input[name="phone"]', '555-0142');
        await place.fill('input[name="email"]', 'zoe@example.com');
        await place.fill('input[name="cc"]', '4111111111111111');
        await place.fill('input[name="expiration"]', '11/30');
        await place.check('input[name="tax"][value="CA"]');
        await place.check('input[name="shipping"][value="Ground"]');
        await shot(page, 'place-order');
        await Promise.all([place.waitForNavigation({ url: /finish\.asp$/ }), place.click('input[value="Finish"]')]);
        assert.match(await frame(page, 'body').innerText('body'), /THANK YOU FOR BUYING FROM TOYS\./);
        await shot(page, 'thank-you');

        // The order as the merchant reads it.
        const order = execFileSync(storevane, ['order', 'Toys', 'Zoe'], { env: shop.env, encoding: 'utf8' });
        for (const line of ['address\t9 Harbour Lane', 'town\tPortsmouth', 'state\tCA', 'zip\t03801', 'country\tUSA',
                            'email\tzoe@example.com', 'phone\t555-0142', 'shiptype\tGround', 'shipping\t5.00',
                            'line\tWIDGET\t2\t9.99\t19.98', 'line\tGADGET\t1\t24.50\t24.50', 'subtotal\t44.48',
                            'tax\t3.2248', 'total\t52.7']) {
            assert.ok(order.split('\n').includes(line), `order shows "${line}":\n${order}`);
        }
        assert.equal(order.split('\n').filter((line) => line.startsWith('line\t')).length, 2);

        // A day later: the session is gone, the market's cookie kept; index.asp sends her to the shop.
        await context.clearCookies({ name: 'ASPSESSIONID' });
        const later = await context.newPage();
        await later.goto(new URL('index.asp', address).href);
        await later.waitForURL(/store\.htm$/);
        await later.waitForFunction(() => window.frames.length === 3);
        assert.match(await basketText(later), /Widget\s+2/);
        await shot(later, 'a-day-later');

        // Two shoppers at once keep their baskets apart.
        const shoppers = await Promise.all(['Ann', 'Ben'].map(async (name) => {
            const own = await (await browser.newContext()).newPage();
            await enterName(own, address, name);
            return own;
        }));
        await Promise.all([addItems(shoppers[0], { Yoyo: 4 }), addItems(shoppers[1], { Gadget: 2 })]);
        const [ann, ben] = await Promise.all(shoppers.map(basketText));
        assert.match(ann, /Yoyo\s+4\s+3\.25\s+13\.00/);
        assert.doesNotMatch(ann, /Gadget/);
        assert.match(ben, /Gadget\s+2\s+24\.50\s+49\.00/);
        assert.doesNotMatch(ben, /Yoyo/);
        await shot(shoppers[0], 'two-shoppers-ann');
        await shot(shoppers[1], 'two-shoppers-ben');

        // A shopper of her own opens another site's page, whose form posts to the shop's addtobask.asp:
        // refused, and her basket stays as it was.
        const victimContext = await browser.newContext();
        const victim = await victimContext.newPage();
        await enterName(victim, address, 'Vic');
        await addItems(victim, { Kite: 1 });
        const before = await basketText(victim);
        assert.match(before, /Kite\s+1/);
        const foreign = await foreignSite(new URL('addtobask.asp', address).href, { buyYoyo: 'on', Yoyo: '7' });
        try {
            const lure = await victimContext.newPage();
            const posted = lure.waitForResponse((response) => response.url().endsWith('/addtobask.asp'));
            await lure.goto(foreign.address);
            assert.equal((await posted).status(), 403);
            await shot(lure, 'foreign-post-refused');
        } finally {
            foreign.site.close();
        }
        const after = await basketText(victim);
        assert.equal(after, before);
        assert.doesNotMatch(after, /Yoyo/);

        // The merchant edits addtobask.asp: a class from an include reads the form into a dictionary, and
        // global.asa names the items when the application starts. The shop still sells, and neither the
        // include nor global.asa is ever sent.
        for (const file of ['addtobask.asp', 'shopkit.inc', 'global.asa'])
            copyFileSync(path.join(here, 'fixtures', file), path.join(shop.site, file));
        // The server looks for a changed global.asa once a second.
        await new Promise((resolve) => setTimeout(resolve, 1100));
        const edited = await (await browser.newContext()).newPage();
        await enterName(edited, address, 'Cal');
        await addItems(edited, { Yoyo: 2, Widget: 1 });
        const calsBasket = await basketText(edited);
        assert.match(calsBasket, /Widget\s+1\s+9\.99\s+9\.99/);
        assert.match(calsBasket, /Yoyo\s+2\s+3\.25\s+6\.50/);
        assert.match(calsBasket, /Your total is:\s*16\.49/);
        await shot(edited, 'edited-page-class-and-dictionary');
        for (const hidden of ['global.asa', 'shopkit.inc', 'GLOBAL.ASA']) {
            const answer = await edited.request.get(new URL(hidden, address).href);
            assert.equal(answer.status(), 404, `${hidden} is not served`);
        }
    } finally {
        await browser?.close();
        await stop(server);
    }
});

// The session cookie is SameSite=Strict: a link on another site that opens emptybasket.asp in the shopper's
// own browser reaches the shop without her session, and her basket keeps its items.
test('a link on another site to emptybasket.asp empties no basket', { skip: !chromiumPath && 'no chromium on this machine' },
     async () => {
    const { chromium } = await import('playwright-core');
    const shop = makeShop('cross-site-link');
    const { server, address } = await serve(shop);
    let browser;
    try {
        browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: flags });
        const context = await browser.newContext();
        const page = await context.newPage();
        await enterName(page, address, 'Cleo');
        await addItems(page, { Widget: 1, Kite: 2 });
        assert.match(await basketText(page), /Kite\s+2/);

        const target = new URL('emptybasket.asp', address).href;
        await context.route('http://elsewhere.example/**', (route) => route.fulfill({
            contentType: 'text/html',
            body: `<html><body><a id="prize" href="${target}">You have won a kite</a></body></html>`,
        }));
        const other = await context.newPage();
        await other.goto('http://elsewhere.example/');
        await Promise.all([other.waitForURL(/basket\.asp$/), other.click('#prize')]);
        await shot(other, 'cross-site-link');

        const basket = await basketText(page);
        assert.match(basket, /Widget\s+1/);
        assert.match(basket, /Kite\s+2/);
    } finally {
        await browser?.close();
        await stop(server);
    }
});
